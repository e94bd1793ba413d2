/*
 * Setters turn a T* into a NetworkBehaviourReference and store it in the inner variable, while the
 * inner variable's change event is resolved back to T* and raised on the wrapper's own event. The
 * wrappers keep no T*, so each read looks the behaviour up afresh and may give null for a
 * reference that resolved before. OnInitialize must reach the wrapper, because that is how the
 * inner variable learns its owning behaviour. After a delta is read, the shared base runs the
 * inner variable's after-read step.
 */
#pragma once
// Replicated variables that hold behaviour references but present them as
// typed behaviours: each wraps one inner replicated variable of references,
// converts behaviours to references when writing and resolves references
// when reading (one that does not resolve, or is of another type, reads as
// null), and forwards every replication step to the inner variable, so the
// bytes that travel are exactly the inner variable's.
#include <functional>
#include <span>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/base/Exceptions.h"
#include "engine/core/Event.h"
#include "engine/netcode/NetworkVariable.h"
#include "network/session/NetworkExtensions.h"

namespace qm {

// Holds what the wrappers share but no inner variable; the derived classes own theirs and pass it
// in.
class NetworkReferenceBase : public NetworkVariableBase {
public:
    explicit NetworkReferenceBase(NetworkVariableReadPermission readPerm = NetworkVariableReadPermission::Everyone,
                                  NetworkVariableWritePermission writePerm = NetworkVariableWritePermission::Server)
        : NetworkVariableBase(readPerm, writePerm) {}

    // The owning behaviour exists and is spawned.
    bool IsSpawned() const {
        NetworkBehaviour* b = GetBehaviour();
        return b && b->IsSpawned();
    }
    // Runs the action, without arguments, on every typed change notice.
    virtual void AddChangeListener(std::function<void()> action) = 0;

protected:
    // Runs the inner variable's after-read step, found by name once per
    // inner variable type and remembered here.
    void InvokePostDeltaRead(NetworkVariableBase& referenceVariable) {
        // Looks first at this object's own copy, then in the map shared by all wrappers, and calls
        // FindOperation only for a type not seen before.
        if (!_postDeltaReadMethod) {
            auto& cache = PostDeltaReadCache();
            // typeid on a reference to a polymorphic object gives its actual type, so each kind of
            // inner variable gets its own entry.
            std::type_index type(typeid(referenceVariable));
            auto it = cache.find(type);
            // A null result is stored too, so a type without the operation is searched by name
            // only once.
            if (it == cache.end()) it = cache.emplace(type, referenceVariable.FindOperation("PostDeltaRead")).first;
            _postDeltaReadMethod = it->second;
        }
        if (_postDeltaReadMethod) _postDeltaReadMethod(referenceVariable);
    }
    template <class T>
    static T* Resolve(const NetworkBehaviourReference& reference) {
        return NetworkExtensions::Get<T>(reference);
    }

private:
    static std::unordered_map<std::type_index, Operation>& PostDeltaReadCache() {
        static std::unordered_map<std::type_index, Operation> cache;
        return cache;
    }
    // Null means either not looked up yet or no such operation; in the second case each call goes
    // back to the map.
    Operation _postDeltaReadMethod = nullptr;
};

template <class T>
class NetworkReference : public NetworkReferenceBase {
public:
    using OnValueChangedDelegate = std::function<void(T* previousValue, T* newValue)>;

    explicit NetworkReference(T* value = nullptr,
                              NetworkVariableReadPermission readPerm = NetworkVariableReadPermission::Everyone,
                              NetworkVariableWritePermission writePerm = NetworkVariableWritePermission::Server)
        : NetworkReferenceBase(readPerm, writePerm), _referenceVariable(NetworkBehaviourReference(value), readPerm, writePerm) {
        _referenceVariable.OnValueChanged.Subscribe(
            [this](const NetworkBehaviourReference& previous, const NetworkBehaviourReference& now) {
                // Skips both lookups when nobody listens. Resolving happens at notice time, so the
                // previous value arrives as null if that behaviour can no longer be found.
                if (OnValueChanged.Count() > 0) OnValueChanged.Invoke(Resolve<T>(previous), Resolve<T>(now));
            });
    }
    ~NetworkReference() override { _referenceVariable.Dispose(); }

    EngineEvent<T*, T*> OnValueChanged;

    // Null while the owning behaviour is not spawned.
    T* Value() const { return IsSpawned() ? Resolve<T>(_referenceVariable.Value()) : nullptr; }
    bool HasValue() const { return Value() != nullptr; }
    // Not tied to IsSpawned: before spawning the reference is handed on, yet Value still gives
    // null.
    void SetValue(T* value) { _referenceVariable.SetValue(NetworkBehaviourReference(value)); }

    void AddChangeListener(std::function<void()> action) override {
        OnValueChanged.Subscribe([action](T*, T*) { action(); });
    }

    // The inner variable is a plain member, so the owning behaviour reaches it only through this
    // call.
    void OnInitialize() override { _referenceVariable.Initialize(GetBehaviour()); }
    bool ExceedsDirtinessThreshold() override { return _referenceVariable.ExceedsDirtinessThreshold(); }
    // The dirty state that counts is the inner variable's, so marking, clearing and testing must
    // all be forwarded; with one left out they would disagree.
    void SetDirty(bool dirty) override { _referenceVariable.SetDirty(dirty); }
    void ResetDirty() override { _referenceVariable.ResetDirty(); }
    bool IsDirty() const override { return _referenceVariable.IsDirty(); }
    void WriteDelta(BufferWriter& writer) override { _referenceVariable.WriteDelta(writer); }
    void WriteField(BufferWriter& writer) override { _referenceVariable.WriteField(writer); }
    void ReadField(BufferReader& reader) override { _referenceVariable.ReadField(reader); }
    void ReadDelta(BufferReader& reader, bool keepDirtyDelta) override {
        _referenceVariable.ReadDelta(reader, keepDirtyDelta);
        // Must follow the read, since the step works on what the delta left in the inner variable;
        // ReadField has no such step.
        InvokePostDeltaRead(_referenceVariable);
    }
    void Dispose() override { _referenceVariable.Dispose(); }

private:
    // Declared after OnValueChanged, so it is destroyed first and its callback does not outlive
    // the event it raises.
    NetworkVariable<NetworkBehaviourReference> _referenceVariable;
};

// Elements are stored as references, so Count and indexes include entries that resolve to null.
// Unlike NetworkReference::Value, reads here do not check IsSpawned.
template <class T>
class NetworkReferenceList : public NetworkReferenceBase {
public:
    using Event = NetworkListEvent<T*>;
    using OnListChangedDelegate = std::function<void(const Event& changeEvent)>;

    // A null values pointer means no initial list. The converted vector lives only until _list is
    // constructed, so _list cannot go on using that pointer.
    explicit NetworkReferenceList(const std::vector<T*>* values = nullptr,
                                  NetworkVariableReadPermission readPerm = NetworkVariableReadPermission::Everyone,
                                  NetworkVariableWritePermission writePerm = NetworkVariableWritePermission::Server)
        : NetworkReferenceBase(readPerm, writePerm), _list(References(values).get(), readPerm, writePerm) {
        _list.OnListChanged.Subscribe([this](const NetworkListEvent<NetworkBehaviourReference>& e) {
            if (OnListChanged.Count() == 0) return;
            // Type and index pass through unchanged; only the two values are resolved, and either
            // can be null.
            OnListChanged.Invoke(Event{e.Type, Resolve<T>(e.Value), Resolve<T>(e.PreviousValue), e.Index});
        });
    }
    ~NetworkReferenceList() override { _list.Dispose(); }

    EngineEvent<const Event&> OnListChanged;

    int Count() const { return _list.Count(); }
    bool IsReadOnly() const { return false; }
    T* operator[](int index) const { return Resolve<T>(_list[index]); }
    void Set(int index, T* item) { _list.Set(index, NetworkBehaviourReference(item)); }
    // Compares references, not resolved pointers: searching for null looks for the empty
    // reference, not for an entry whose behaviour has gone. Contains and Remove also pass a
    // reference.
    int IndexOf(T* item) const { return _list.IndexOf(NetworkBehaviourReference(item)); }
    void Insert(int index, T* item) { _list.Insert(index, NetworkBehaviourReference(item)); }
    void RemoveAt(int index) { _list.RemoveAt(index); }
    void Add(T* item) { _list.Add(NetworkBehaviourReference(item)); }
    void Clear() { _list.Clear(); }
    bool Contains(T* item) const { return _list.Contains(NetworkBehaviourReference(item)); }
    bool Remove(T* item) { return _list.Remove(NetworkBehaviourReference(item)); }
    // Every element, resolved, into `array` from `startIndex` on; fails
    // when they do not all fit.
    void CopyTo(std::span<T*> array, int startIndex) const {
        if (startIndex < 0) throw ArgumentOutOfRangeException("arrayIndex");
        // Checked before anything is written, so a failure leaves the array as it was. Three
        // elements from index 3 need 6 slots, so an array of 5 fails and one of 6 passes. The
        // negative test comes first because the cast would turn -1 into a huge number.
        if (static_cast<size_t>(startIndex) + static_cast<size_t>(Count()) > array.size())
            throw ArgumentException("Destination array was not long enough.", "array");
        for (int i = 0; i < Count(); ++i) array[static_cast<size_t>(startIndex + i)] = (*this)[i];
    }

    // Walks the list once, yielding each element resolved (null where one
    // does not resolve); Reset is not supported.
    class Enumerator {
    public:
        // Keeps a pointer to the list, which must outlive the enumerator.
        explicit Enumerator(const NetworkReferenceList& list) : _list(&list) {}
        bool MoveNext() {
            // The index starts at -1, before the first element. For two elements it goes to 0,
            // then 1, then is parked at 2, where further calls return false while the count stays
            // the same.
            if (_index + 1 >= _list->Count()) {
                _index = _list->Count();
                return false;
            }
            ++_index;
            return true;
        }
        // Meant for use after MoveNext has returned true; before the first call the index is -1,
        // and after the end it equals the count.
        T* Current() const { return (*_list)[_index]; }
        [[noreturn]] void Reset() { throw NotSupportedException(); }

    private:
        const NetworkReferenceList* _list;
        int _index = -1;
    };
    Enumerator GetEnumerator() const { return Enumerator(*this); }
    std::vector<T*> Items() const {
        std::vector<T*> out;
        // Nulls are kept, so positions in the result match indexes in the list.
        for (auto e = GetEnumerator(); e.MoveNext();) out.push_back(e.Current());
        return out;
    }

    void AddChangeListener(std::function<void()> action) override {
        OnListChanged.Subscribe([action](const Event&) { action(); });
    }

    void OnInitialize() override { _list.Initialize(GetBehaviour()); }
    bool ExceedsDirtinessThreshold() override { return _list.ExceedsDirtinessThreshold(); }
    void SetDirty(bool dirty) override { _list.SetDirty(dirty); }
    void ResetDirty() override { _list.ResetDirty(); }
    bool IsDirty() const override { return _list.IsDirty(); }
    void WriteDelta(BufferWriter& writer) override { _list.WriteDelta(writer); }
    void WriteField(BufferWriter& writer) override { _list.WriteField(writer); }
    void ReadField(BufferReader& reader) override { _list.ReadField(reader); }
    void ReadDelta(BufferReader& reader, bool keepDirtyDelta) override {
        _list.ReadDelta(reader, keepDirtyDelta);
        InvokePostDeltaRead(_list);
    }
    void Dispose() override { _list.Dispose(); }

private:
    static std::unique_ptr<std::vector<NetworkBehaviourReference>> References(const std::vector<T*>* values) {
        // Null in gives null out, which keeps "no list" apart from an empty one; null elements
        // become empty references.
        if (!values) return nullptr;
        auto refs = std::make_unique<std::vector<NetworkBehaviourReference>>();
        for (T* v : *values) refs->push_back(NetworkBehaviourReference(v));
        return refs;
    }
    // Declared after OnListChanged, so the event is still there while the list is being destroyed.
    NetworkList<NetworkBehaviourReference> _list;
};

// Adds local prediction: Anticipate changes what Value shows before the server confirms it, and
// AuthoritativeValue reads the confirmed side. Permissions are fixed, read by everyone and written
// by the server, so the constructor takes none.
template <class T>
class AnticipatedNetworkReference : public NetworkReferenceBase {
public:
    using OnAuthoritativeValueChangedDelegate = std::function<void(T* previousValue, T* newValue)>;

    explicit AnticipatedNetworkReference(T* value = nullptr, StaleDataHandling staleDataHandling = StaleDataHandling::Ignore)
        : NetworkReferenceBase(NetworkVariableReadPermission::Everyone, NetworkVariableWritePermission::Server),
          _referenceVariable(NetworkBehaviourReference(value), staleDataHandling) {
        _referenceVariable.OnAuthoritativeValueChanged.Subscribe(
            [this](AnticipatedNetworkVariable<NetworkBehaviourReference>&, const NetworkBehaviourReference& previous,
                   const NetworkBehaviourReference& now) {
                if (OnAuthoritativeValueChanged.Count() > 0)
                    OnAuthoritativeValueChanged.Invoke(Resolve<T>(previous), Resolve<T>(now));
            });
    }
    ~AnticipatedNetworkReference() override { _referenceVariable.Dispose(); }

    EngineEvent<T*, T*> OnAuthoritativeValueChanged;

    // This read and the two below share one gate: null until the owning behaviour is spawned.
    // HasValue inherits it through Value.
    T* Value() const { return IsSpawned() ? Resolve<T>(_referenceVariable.Value()) : nullptr; }
    T* PreviousAnticipatedValue() const { return IsSpawned() ? Resolve<T>(_referenceVariable.PreviousAnticipatedValue()) : nullptr; }
    T* AuthoritativeValue() const { return IsSpawned() ? Resolve<T>(_referenceVariable.AuthoritativeValue()) : nullptr; }
    void SetAuthoritativeValue(T* value) { _referenceVariable.SetAuthoritativeValue(NetworkBehaviourReference(value)); }
    bool HasValue() const { return Value() != nullptr; }
    bool ShouldReanticipate() const { return _referenceVariable.ShouldReanticipate(); }
    StaleDataHandling GetStaleDataHandling() const { return _referenceVariable.GetStaleDataHandling(); }
    void SetStaleDataHandling(StaleDataHandling h) { _referenceVariable.SetStaleDataHandling(h); }
    void Anticipate(T* value) { _referenceVariable.Anticipate(NetworkBehaviourReference(value)); }

    void AddChangeListener(std::function<void()> action) override {
        // Tied to the authoritative event, so a local call to Anticipate does not run the action.
        OnAuthoritativeValueChanged.Subscribe([action](T*, T*) { action(); });
    }

    void OnInitialize() override { _referenceVariable.Initialize(GetBehaviour()); }
    bool ExceedsDirtinessThreshold() override { return _referenceVariable.ExceedsDirtinessThreshold(); }
    void SetDirty(bool dirty) override { _referenceVariable.SetDirty(dirty); }
    void ResetDirty() override { _referenceVariable.ResetDirty(); }
    bool IsDirty() const override { return _referenceVariable.IsDirty(); }
    void WriteDelta(BufferWriter& writer) override { _referenceVariable.WriteDelta(writer); }
    void WriteField(BufferWriter& writer) override { _referenceVariable.WriteField(writer); }
    void ReadField(BufferReader& reader) override { _referenceVariable.ReadField(reader); }
    void ReadDelta(BufferReader& reader, bool keepDirtyDelta) override {
        _referenceVariable.ReadDelta(reader, keepDirtyDelta);
        InvokePostDeltaRead(_referenceVariable);
    }
    void Dispose() override { _referenceVariable.Dispose(); }

private:
    AnticipatedNetworkVariable<NetworkBehaviourReference> _referenceVariable;
};

}  // namespace qm
