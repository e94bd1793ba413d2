/*
 * Keeps values in step between peers by logging local changes as deltas and replaying received
 * ones. A local write passes the permission check, changes the stored value, marks the variable
 * dirty and then raises its change event. ReadDelta takes the same path from the receiving end
 * without a permission check, while ReadField loads the full state silently. A plain variable
 * resends its whole value, a list sends a log of edits, and an anticipated variable wraps a plain
 * one beside a local guess. ResetDirty must come after the deltas are written, because it discards
 * what has not been sent.
 */
#pragma once
// Replicated variables of networked behaviours. The side allowed to write
// (the server, or the owner for Owner write permission) changes the value;
// at each network tick the manager sends the dirty variables' deltas to the
// peers allowed to read them. The server checks every delta a client sends
// against the write permission and the object's owner before applying it.
//
// Each variable kind keeps its non-public operations (the after-read step
// "PostDeltaRead") in a table that FindOperation looks up by name.
#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Exceptions.h"
#include "engine/core/Event.h"
#include "engine/netcode/NetworkBuffer.h"
#include "engine/netcode/NetworkTypes.h"

namespace qm {

// Holds what the variable kinds share: name, owning behaviour, permissions and dirty flag. A
// subclass supplies two matched pairs, WriteField with ReadField for the full state and WriteDelta
// with ReadDelta for changes. Each reader must consume exactly what its writer produced, or
// whatever follows in the same buffer is misread.
class NetworkVariableBase {
public:
    using Operation = void (*)(NetworkVariableBase&);

    explicit NetworkVariableBase(NetworkVariableReadPermission readPerm = NetworkVariableReadPermission::Everyone,
                                 NetworkVariableWritePermission writePerm = NetworkVariableWritePermission::Server)
        : ReadPerm(readPerm), WritePerm(writePerm) {}
    virtual ~NetworkVariableBase() = default;
    // Behaviours register variables by raw pointer, so a copy would be a variable no behaviour
    // knows. The anticipated kind also hands its own address to an event handler.
    NetworkVariableBase(const NetworkVariableBase&) = delete;
    NetworkVariableBase& operator=(const NetworkVariableBase&) = delete;

    NetworkVariableReadPermission ReadPerm;
    NetworkVariableWritePermission WritePerm;

    // Null until Initialize has run.
    NetworkBehaviour* GetBehaviour() const { return _behaviour; }
    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    // The owning behaviour sets itself up; then OnInitialize.
    void Initialize(NetworkBehaviour* behaviour) {
        // Set before OnInitialize, since an override may read GetBehaviour() there, as
        // AnticipatedNetworkVariable does to pass it on.
        _behaviour = behaviour;
        OnInitialize();
    }
    virtual void OnInitialize() {}
    // The base sets no threshold: any change, however small, counts as large enough.
    virtual bool ExceedsDirtinessThreshold() { return true; }
    virtual void SetDirty(bool dirty) { _dirty = dirty; }
    virtual void ResetDirty() { _dirty = false; }
    virtual bool IsDirty() const { return _dirty; }
    virtual void WriteDelta(BufferWriter& writer) = 0;
    virtual void WriteField(BufferWriter& writer) = 0;
    virtual void ReadField(BufferReader& reader) = 0;
    // With keepDirtyDelta the applied change is also marked as this peer's own unsent change, so
    // its next delta passes it on.
    virtual void ReadDelta(BufferReader& reader, bool keepDirtyDelta) = 0;
    virtual void Dispose() {}

    bool CanClientRead(uint64_t clientId) const;
    bool CanClientWrite(uint64_t clientId) const;
    // Whether this peer may change the value now (refused writes throw).
    bool CanWrite() const;

    // A non-public operation of the variable's run-time kind, or null.
    Operation FindOperation(std::string_view name) const {
        // The table is built anew for each call and lives until the loop ends. The returned
        // function pointer does not depend on it. The first matching name wins.
        for (const auto& [n, op] : NonPublicOperations())
            if (n == name) return op;
        return nullptr;
    }

protected:
    virtual void PostDeltaRead() {}
    // An override replaces the whole table, so it must include the base entries to keep them
    // reachable. The lambda captures nothing, which lets it convert to a plain function pointer,
    // and the virtual call inside reaches the run-time kind's PostDeltaRead.
    virtual std::vector<std::pair<std::string_view, Operation>> NonPublicOperations() const {
        return {{"PostDeltaRead", [](NetworkVariableBase& v) { v.PostDeltaRead(); }}};
    }
    // A variable without a behaviour accepts writes from anyone, so starting values can be set
    // before Initialize. Once attached, a refused write throws before anything has changed.
    void CheckWrite() const {
        if (_behaviour && !CanWrite())
            throw InvalidOperationException("Client is not allowed to write to this NetworkVariable");
    }
    void MarkChanged() { SetDirty(true); }

private:
    // Not owned; null means not attached yet.
    NetworkBehaviour* _behaviour = nullptr;
    std::string _name;
    bool _dirty = false;
};

// One value, replicated whole. T must be copyable, comparable with == and supported by the
// buffer's WriteValue and ReadValue.
template <class T>
class NetworkVariable : public NetworkVariableBase {
public:
    using OnValueChangedDelegate = std::function<void(const T& previousValue, const T& newValue)>;

    explicit NetworkVariable(T value = T{},
                             NetworkVariableReadPermission readPerm = NetworkVariableReadPermission::Everyone,
                             NetworkVariableWritePermission writePerm = NetworkVariableWritePermission::Server)
        : NetworkVariableBase(readPerm, writePerm), _value(std::move(value)) {}

    // Raised on every change, on the writer as on the readers.
    EngineEvent<const T&, const T&> OnValueChanged;

    const T& Value() const { return _value; }
    // The permission check comes first, so even writing an equal value throws on a peer that may
    // not write. From 5, SetValue(5) does nothing, while SetValue(7) stores 7, marks the variable
    // dirty and raises the event with (5, 7). Handlers run last and already see the new value and
    // the dirty flag.
    void SetValue(const T& value) {
        CheckWrite();
        if (value == _value) return;
        T previous = std::move(_value);
        _value = value;
        MarkChanged();
        OnValueChanged.Invoke(previous, _value);
    }

    // The delta is the current value, so several writes between two sends reach the readers as the
    // last one only.
    void WriteDelta(BufferWriter& writer) override { WriteField(writer); }
    void WriteField(BufferWriter& writer) override { writer.WriteValue(_value); }
    // Raises no event and leaves the dirty flag alone.
    void ReadField(BufferReader& reader) override { _value = reader.ReadValue<T>(); }
    void ReadDelta(BufferReader& reader, bool keepDirtyDelta) override {
        T previous = _value;
        _value = reader.ReadValue<T>();
        if (keepDirtyDelta) MarkChanged();
        // A delta that repeats the current value raises nothing.
        if (!(previous == _value)) OnValueChanged.Invoke(previous, _value);
    }

private:
    T _value;
};

// These numbers are written as the type byte of each list change, so changing one breaks the
// exchange with peers built with the old numbers.
enum class NetworkListEventType : uint8_t { Add = 0, Insert = 1, Remove = 2, RemoveAt = 3, Value = 4, Clear = 5, Full = 6 };

// One list edit. PreviousValue is filled only for Value edits, and Index stays 0 for Clear and
// Full.
template <class T>
struct NetworkListEvent {
    NetworkListEventType Type = NetworkListEventType::Add;
    T Value{};
    T PreviousValue{};
    int32_t Index = 0;
};

// A list that replicates by its edits. _list holds the contents and _pending the edits since the
// last ResetDirty, in the order they were made. Replaying them in that order is what makes each
// index mean the same position on the reader.
template <class T>
class NetworkList : public NetworkVariableBase {
public:
    using Event = NetworkListEvent<T>;

    explicit NetworkList(const std::vector<T>* values = nullptr,
                         NetworkVariableReadPermission readPerm = NetworkVariableReadPermission::Everyone,
                         NetworkVariableWritePermission writePerm = NetworkVariableWritePermission::Server)
        : NetworkVariableBase(readPerm, writePerm) {
        // The contents are copied without queuing edits, so they reach other peers through
        // WriteField rather than a delta.
        if (values) _list = *values;
    }

    EngineEvent<const Event&> OnListChanged;

    int Count() const { return static_cast<int>(_list.size()); }
    const T& operator[](int index) const {
        CheckIndex(index);
        return _list[static_cast<size_t>(index)];
    }
    const std::vector<T>& Items() const { return _list; }
    // Queues an edit and raises the event even when the new value equals the old one.
    void Set(int index, const T& value) {
        CheckWrite();
        CheckIndex(index);
        T previous = _list[static_cast<size_t>(index)];
        _list[static_cast<size_t>(index)] = value;
        Changed({NetworkListEventType::Value, value, previous, index});
    }
    void Add(const T& item) {
        CheckWrite();
        _list.push_back(item);
        // The index is taken after the push: adding to a list of 3 makes Count() 4 and reports
        // index 3.
        Changed({NetworkListEventType::Add, item, T{}, Count() - 1});
    }
    void Insert(int index, const T& item) {
        CheckWrite();
        // An index equal to Count() is allowed and appends.
        if (index < 0 || index > Count()) throw ArgumentOutOfRangeException("index");
        _list.insert(_list.begin() + index, item);
        Changed({NetworkListEventType::Insert, item, T{}, index});
    }
    // Removes the first equal item only. Without a match it queues nothing and raises no event,
    // but a peer that may not write gets the exception either way.
    bool Remove(const T& item) {
        CheckWrite();
        int index = IndexOf(item);
        if (index < 0) return false;
        _list.erase(_list.begin() + index);
        Changed({NetworkListEventType::Remove, item, T{}, index});
        return true;
    }
    void RemoveAt(int index) {
        CheckWrite();
        CheckIndex(index);
        // Copied before the erase so that listeners can still see what was removed.
        T value = _list[static_cast<size_t>(index)];
        _list.erase(_list.begin() + index);
        Changed({NetworkListEventType::RemoveAt, value, T{}, index});
    }
    // Edits queued earlier stay in the log and are sent ahead of the Clear.
    void Clear() {
        CheckWrite();
        _list.clear();
        Changed({NetworkListEventType::Clear, T{}, T{}, 0});
    }
    bool Contains(const T& item) const { return IndexOf(item) >= 0; }
    int IndexOf(const T& item) const {
        auto it = std::find(_list.begin(), _list.end(), item);
        return it == _list.end() ? -1 : static_cast<int>(it - _list.begin());
    }

    bool IsDirty() const override { return NetworkVariableBase::IsDirty() || !_pending.empty(); }
    void ResetDirty() override {
        NetworkVariableBase::ResetDirty();
        _pending.clear();
    }
    // Writes the edit count, then for each edit a type byte and only the fields that type needs.
    // Add(7) followed by Insert(0, 9) gives count 2, byte 0 and 7, then byte 1, index 0 and 9.
    // ReadDelta must mirror this layout case by case.
    void WriteDelta(BufferWriter& writer) override {
        writer.WriteInt32(static_cast<int32_t>(_pending.size()));
        for (const Event& e : _pending) {
            writer.WriteByte(static_cast<uint8_t>(e.Type));
            switch (e.Type) {
                case NetworkListEventType::Add: writer.WriteValue(e.Value); break;
                case NetworkListEventType::Insert:
                case NetworkListEventType::Value:
                    writer.WriteInt32(e.Index);
                    writer.WriteValue(e.Value);
                    break;
                case NetworkListEventType::Remove:
                case NetworkListEventType::RemoveAt: writer.WriteInt32(e.Index); break;
                case NetworkListEventType::Clear: break;
                case NetworkListEventType::Full: WriteField(writer); break;
            }
        }
    }
    void WriteField(BufferWriter& writer) override { writer.WriteArray(_list); }
    void ReadField(BufferReader& reader) override { _list = reader.ReadArray<T>(); }
    void ReadDelta(BufferReader& reader, bool keepDirtyDelta) override {
        // The smallest edit, a Clear, is just its type byte, hence a minimum size of 1.
        int32_t n = reader.ReadCount(1, "list change count");
        for (int32_t i = 0; i < n; ++i) {
            auto type = static_cast<NetworkListEventType>(reader.ReadByte());
            Event e{type, T{}, T{}, 0};
            switch (type) {
                case NetworkListEventType::Add:
                    e.Value = reader.ReadValue<T>();
                    // Read before the push, so it is the position the new item is about to take.
                    e.Index = Count();
                    _list.push_back(e.Value);
                    break;
                case NetworkListEventType::Insert:
                    e.Index = reader.ReadInt32();
                    e.Value = reader.ReadValue<T>();
                    // Indices from the network are checked before the list is touched. Insert
                    // accepts Count() as an append, while Value and the removals need an existing
                    // item. Edits applied before a bad one stay applied.
                    if (e.Index < 0 || e.Index > Count()) throw InvalidDataException("List insert index out of range.");
                    _list.insert(_list.begin() + e.Index, e.Value);
                    break;
                case NetworkListEventType::Value:
                    e.Index = reader.ReadInt32();
                    e.Value = reader.ReadValue<T>();
                    if (e.Index < 0 || e.Index >= Count()) throw InvalidDataException("List value index out of range.");
                    e.PreviousValue = _list[static_cast<size_t>(e.Index)];
                    _list[static_cast<size_t>(e.Index)] = e.Value;
                    break;
                case NetworkListEventType::Remove:
                case NetworkListEventType::RemoveAt:
                    e.Index = reader.ReadInt32();
                    if (e.Index < 0 || e.Index >= Count()) throw InvalidDataException("List remove index out of range.");
                    // The message carries only the index, so the removed item is looked up here
                    // for the listeners.
                    e.Value = _list[static_cast<size_t>(e.Index)];
                    _list.erase(_list.begin() + e.Index);
                    break;
                case NetworkListEventType::Clear: _list.clear(); break;
                case NetworkListEventType::Full: ReadField(reader); break;
                default: throw InvalidDataException("Unknown list change kind " + std::to_string(static_cast<int>(type)));
            }
            if (keepDirtyDelta) _pending.push_back(e);
            OnListChanged.Invoke(e);
        }
    }

private:
    void CheckIndex(int index) const {
        if (index < 0 || index >= Count()) throw ArgumentOutOfRangeException("index");
    }
    // Ends each local edit. The edit is queued before the event is raised, so an edit made inside
    // a handler lands after it in the log.
    void Changed(const Event& e) {
        _pending.push_back(e);
        OnListChanged.Invoke(e);
    }
    std::vector<T> _list;
    std::vector<Event> _pending;
};

enum class StaleDataHandling : uint8_t { Ignore = 0, Reanticipate = 1 };

// A value a client may anticipate before the server confirms it: Value is
// the anticipated value, AuthoritativeValue the server's. When the server's
// value arrives it replaces the anticipation; with Reanticipate,
// ShouldReanticipate is set so the user can anticipate afresh, and with
// Ignore an update older than the anticipation is not applied to Value.
template <class T>
class AnticipatedNetworkVariable : public NetworkVariableBase {
public:
    using OnAuthoritativeValueChangedDelegate =
        std::function<void(AnticipatedNetworkVariable&, const T& previousValue, const T& newValue)>;

    // Subscribing to the inner variable routes its changes, written locally or received as a
    // delta, through Authoritative.
    explicit AnticipatedNetworkVariable(T value = T{}, StaleDataHandling staleDataHandling = StaleDataHandling::Ignore)
        : NetworkVariableBase(NetworkVariableReadPermission::Everyone, NetworkVariableWritePermission::Server),
          _authoritative(value),
          _value(value),
          _previous(value),
          _staleDataHandling(staleDataHandling) {
        _authoritative.OnValueChanged.Subscribe([this](const T& previous, const T& now) { Authoritative(previous, now); });
    }

    EngineEvent<AnticipatedNetworkVariable&, const T&, const T&> OnAuthoritativeValueChanged;

    const T& Value() const { return _value; }
    const T& PreviousAnticipatedValue() const { return _previous; }
    const T& AuthoritativeValue() const { return _authoritative.Value(); }
    void SetAuthoritativeValue(const T& value) {
        // Throws on a peer that may not write, before the local value is touched. It returns early
        // without an event when the authoritative value is already equal, so the assignment of
        // _value below is what drops a differing anticipation then.
        _authoritative.SetValue(value);
        _previous = _value;
        _value = value;
    }
    NetworkVariable<T>& AuthoritativeVariable() { return _authoritative; }
    bool ShouldReanticipate() const { return _shouldReanticipate; }
    StaleDataHandling GetStaleDataHandling() const { return _staleDataHandling; }
    void SetStaleDataHandling(StaleDataHandling h) { _staleDataHandling = h; }

    void Anticipate(const T& value);

    // Without this the inner variable would have no behaviour, and its CheckWrite would let every
    // peer write.
    void OnInitialize() override { _authoritative.Initialize(GetBehaviour()); }
    // Dirtiness lives in the inner variable; the flag in the base class is not used here.
    bool IsDirty() const override { return _authoritative.IsDirty(); }
    void ResetDirty() override {
        _authoritative.ResetDirty();
        // The request to anticipate afresh lasts until the next ResetDirty, so it has to be looked
        // at before then.
        _shouldReanticipate = false;
    }
    void SetDirty(bool dirty) override { _authoritative.SetDirty(dirty); }
    void WriteDelta(BufferWriter& writer) override { _authoritative.WriteDelta(writer); }
    void WriteField(BufferWriter& writer) override { _authoritative.WriteField(writer); }
    void ReadField(BufferReader& reader) override {
        _authoritative.ReadField(reader);
        // A full state leaves no anticipation visible: both local values become the authoritative
        // one.
        _value = _previous = _authoritative.Value();
    }
    void ReadDelta(BufferReader& reader, bool keepDirtyDelta) override;

private:
    void Authoritative(const T& previous, const T& now);
    NetworkVariable<T> _authoritative;
    T _value;
    T _previous;
    StaleDataHandling _staleDataHandling;
    bool _shouldReanticipate = false;
    // Negative means that no anticipation is outstanding.
    double _anticipatedAt = -1;  // server time of the last anticipation
    double _updateSentAt = 0;
};

}  // namespace qm

#include "engine/netcode/NetworkManager.h"

namespace qm {

// Changes only the local view: no permission check, no dirty flag and no event. The server time is
// kept so that Authoritative can tell whether an update was sent before this guess. The body
// stands below the include because it needs NetworkManager's full definition.
template <class T>
void AnticipatedNetworkVariable<T>::Anticipate(const T& value) {
    _previous = _value;
    _value = value;
    NetworkManager* nm = NetworkManager::Singleton();
    _anticipatedAt = nm ? nm->ServerTime().Time() : 0;
}

template <class T>
void AnticipatedNetworkVariable<T>::ReadDelta(BufferReader& reader, bool keepDirtyDelta) {
    NetworkManager* nm = NetworkManager::Singleton();
    // Must be set before the inner ReadDelta, whose change event leads into Authoritative, where
    // this time is compared.
    _updateSentAt = nm ? nm->CurrentMessageServerTime() : 0;
    _authoritative.ReadDelta(reader, keepDirtyDelta);
}

template <class T>
void AnticipatedNetworkVariable<T>::Authoritative(const T& previous, const T& now) {
    // With an anticipation made at 10.0, an update sent at 9.8 is stale and one sent at 10.2 is
    // not. Under Ignore the stale one leaves Value as it is, while under Reanticipate both replace
    // it.
    bool stale = _anticipatedAt >= 0 && _updateSentAt < _anticipatedAt;
    if (_staleDataHandling == StaleDataHandling::Reanticipate) _shouldReanticipate = true;
    if (!(stale && _staleDataHandling == StaleDataHandling::Ignore)) {
        _previous = _value;
        _value = now;
        _anticipatedAt = -1;
    }
    // Raised for stale updates too, since the authoritative value has changed even when Value has
    // not.
    OnAuthoritativeValueChanged.Invoke(*this, previous, now);
}

}  // namespace qm
