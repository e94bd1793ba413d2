#pragma once
// Networked behaviours, arrays and lists of them, enumeration assets (by
// their GUID text) and dictionaries in network buffers.
//   behaviour:        a behaviour reference (object id, behaviour index); none is the empty reference
//   behaviour arrays: int32 count, then the references
//   enumeration:      its GUID as a string (uint32 UTF-16 units, two bytes each)
//   enum arrays:      int32 count, then the GUID strings
//   dictionary:       the keys as one array, then the values as one array
#include <vector>

#include "engine/base/Exceptions.h"
#include "engine/netcode/Dictionary.h"
#include "engine/netcode/NetworkBuffer.h"
#include "engine/netcode/NetworkObject.h"
#include "framework/collections/CollectionExtensions.h"
#include "framework/runtime/ScriptableEnum.h"
#include "network/session/NetworkExtensions.h"

namespace qm {

class NetworkSerialization {
public:
    static void WriteNetworkBehaviour(BufferWriter& writer, const NetworkBehaviour* behaviour) {
        writer.WriteValue(NetworkBehaviourReference(behaviour));
    }
    template <class T>
    static T* ReadNetworkBehaviour(BufferReader& reader) {
        return NetworkExtensions::Get<T>(reader.ReadValue<NetworkBehaviourReference>());
    }
    template <class T>
    static void WriteNetworkBehaviourArray(BufferWriter& writer, const std::vector<T*>* behaviours) {
        if (!behaviours) throw ArgumentNullException("array");
        writer.WriteInt32(static_cast<int32_t>(behaviours->size()));
        for (T* b : *behaviours) WriteNetworkBehaviour(writer, b);
    }
    // count elements; none where a reference does not resolve.
    template <class T>
    static std::vector<T*> ReadNetworkBehaviourArray(BufferReader& reader) {
        int32_t n = reader.ReadCount(NetworkBehaviourReference::NETWORK_MIN_SIZE, "array length");
        std::vector<T*> out(static_cast<size_t>(n), nullptr);
        for (auto& slot : out) slot = ReadNetworkBehaviour<T>(reader);
        return out;
    }
    template <class T>
    static void WriteNetworkBehaviourList(BufferWriter& writer, const std::vector<T*>* list) {
        WriteNetworkBehaviourArray(writer, list);
    }
    // Only the references that resolve.
    template <class T>
    static std::vector<T*> ReadNetworkBehaviourList(BufferReader& reader) {
        auto all = ReadNetworkBehaviourArray<T>(reader);
        std::erase(all, nullptr);
        return all;
    }

    // A missing value fails.
    static void WriteScriptableEnum(BufferWriter& writer, const ScriptableEnum* value) {
        if (!value) throw ArgumentNullException("value");
        writer.WriteString(value->GUID());
    }
    // An unknown GUID fails with KeyNotFoundException, another kind with
    // ScriptableEnum::InvalidCastException.
    template <class T>
    static T* ReadScriptableEnum(BufferReader& reader) {
        ScriptableEnum* value = ScriptableEnum::GetValueFromGUID(reader.ReadString());
        T* typed = dynamic_cast<T*>(value);
        if (!typed) throw ScriptableEnum::InvalidCastException(value, TypeOf<T>());
        return typed;
    }
    template <class T>
    static void WriteScriptableEnumArray(BufferWriter& writer, const std::vector<T*>* values) {
        if (!values) throw ArgumentNullException("array");
        writer.WriteInt32(static_cast<int32_t>(values->size()));
        for (T* v : *values) WriteScriptableEnum(writer, v);
    }
    template <class T>
    static std::vector<T*> ReadScriptableEnumArray(BufferReader& reader) {
        int32_t n = reader.ReadCount(4, "array length");
        std::vector<T*> out;
        out.reserve(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i) out.push_back(ReadScriptableEnum<T>(reader));
        return out;
    }
    template <class T>
    static void WriteScriptableEnumList(BufferWriter& writer, const std::vector<T*>* list) {
        WriteScriptableEnumArray(writer, list);
    }
    template <class T>
    static std::vector<T*> ReadScriptableEnumList(BufferReader& reader) {
        return ReadScriptableEnumArray<T>(reader);
    }

    template <class T>
        requires std::is_base_of_v<ScriptableEnum, T>
    static void SerializeValue(BufferSerializer& serializer, T*& value) {
        if (serializer.IsReader()) value = ReadScriptableEnum<T>(serializer.GetReader());
        else WriteScriptableEnum(serializer.GetWriter(), value);
    }
    template <class K, class V>
    static void SerializeValue(BufferSerializer& serializer, Dictionary<K, V>& dictionary) {
        if (serializer.IsWriter()) {
            BufferWriter& w = serializer.GetWriter();
            w.WriteArray(CollectionExtensions::GetKeys(dictionary));
            w.WriteArray(CollectionExtensions::GetValues(dictionary));
            return;
        }
        BufferReader& r = serializer.GetReader();
        auto keys = r.ReadArray<K>();
        auto values = r.ReadArray<V>();
        dictionary = Dictionary<K, V>();
        dictionary.Reserve(keys.size());
        for (size_t i = 0; i < keys.size(); ++i) {
            if (i >= values.size()) throw IndexOutOfRangeException();
            dictionary.Add(keys[i], values[i]);
        }
    }

    // Gives the platform a replicated behaviour reference to set up; nothing
    // creates it.
    class DummyBehaviour : public NetworkBehaviour {
        QM_OBJECT(DummyBehaviour, NetworkBehaviour)
    public:
        NetworkVariable<NetworkBehaviourReference> referenceVariable{
            NetworkBehaviourReference(), NetworkVariableReadPermission::Everyone, NetworkVariableWritePermission::Server};
        void InitializeVariables() override {
            NetworkBehaviour::InitializeVariables();
            RegisterVariable("referenceVariable", &referenceVariable);
        }
        const char* GetNetworkBehaviourTypeName() const override { return "DummyBehaviour"; }
    };
};

}  // namespace qm
