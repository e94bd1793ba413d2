#pragma once
// Registration macros; see Type.h for how a class or enum registers.

#define QM_CONCAT_INNER(a, b) a##b
#define QM_CONCAT(a, b) QM_CONCAT_INNER(a, b)

// Inside a class: declares its description. BASE is the registered base class
// or ::qm::NoBase. Leaves the access public.
#define QM_TYPE(C, BASE)                                 \
public:                                                  \
    using QmBase = BASE;                                 \
    using QmSelf = C;                                    \
    static const ::qm::Type& StaticType();               \
                                                         \
private:                                                 \
    friend class ::qm::TypeBuilder<C>;                   \
    static void QmDescribe(::qm::TypeBuilder<C>& t);     \
                                                         \
public:

// Inside an engine object class (derived from Object): also the run-time type.
#define QM_OBJECT(C, BASE)                                                  \
    QM_TYPE(C, BASE)                                                        \
    const ::qm::Type& GetType() const override { return StaticType(); }

// Inside a plain polymorphic class: also its run-time type (virtual GetType).
#define QM_TYPE_POLY(C, BASE)                                                   \
    QM_TYPE(C, BASE)                                                            \
    virtual const ::qm::Type& GetType() const { return StaticType(); }

// Inside a class local to a function (test helpers), which cannot use
// QM_REGISTER: declares and describes it in one line, by its short name; it is
// registered on first use.
#define QM_LOCAL_OBJECT(C, BASE, NAME)                                                                       \
public:                                                                                                      \
    using QmBase [[maybe_unused]] = BASE;                                                                    \
    using QmSelf [[maybe_unused]] = C;                                                                       \
    friend class ::qm::TypeBuilder<C>;                                                                       \
    static const ::qm::Type& StaticType() {                                                                  \
        static const ::qm::Type& type = ::qm::TypeBuilder<C>::Build(+[](::qm::TypeBuilder<C>& t) { t.Name(NAME); }); \
        return type;                                                                                         \
    }                                                                                                        \
    const ::qm::Type& GetType() const override { return StaticType(); }

// In one source file: the description body; `t` is the builder. The type is
// registered by its module's entry (engine/reflect/Module.h) or on first use,
// whichever comes first.
#define QM_REGISTER(C)                                                                              \
    const ::qm::Type& C::StaticType() {                                                             \
        static const ::qm::Type& type = ::qm::TypeBuilder<C>::Build(&C::QmDescribe);                 \
        return type;                                                                                \
    }                                                                                               \
    void C::QmDescribe([[maybe_unused]] ::qm::TypeBuilder<C>& t)

// Beside an enumeration, in its namespace (or as a friend in its class).
#define QM_DECLARE_ENUM(E) const ::qm::Type& QmTypeOf(E*);

// In one source file, in the namespace of the declaration; `e` is the builder.
// Registered like a class (its module's entry, or first use).
#define QM_REGISTER_ENUM(E)                                                                           \
    static void QM_CONCAT(qmDescribeEnum_, __LINE__)(::qm::EnumBuilder<E> & e);                       \
    const ::qm::Type& QmTypeOf(E*) {                                                                  \
        static const ::qm::Type& type = ::qm::EnumBuilder<E>::Build(&QM_CONCAT(qmDescribeEnum_, __LINE__)); \
        return type;                                                                                  \
    }                                                                                                 \
    static void QM_CONCAT(qmDescribeEnum_, __LINE__)(::qm::EnumBuilder<E> & e)

// The enumerators of E, each to be registered under its own name:
// e.Values(QM_ENUMERATORS(ForceMode, Force, Impulse)).
#define QM_ENUMERATORS(E, ...)                                                               \
    ::qm::EnumeratorList<E, ::qm::reflect_detail::EnumeratorCount(#__VA_ARGS__)> {          \
        #__VA_ARGS__, [] {                                                                   \
            using enum E;                                                                    \
            return std::array<E, ::qm::reflect_detail::EnumeratorCount(#__VA_ARGS__)>{__VA_ARGS__}; \
        }()                                                                                  \
    }

// For an enumeration nested in a class: inside that class.
#define QM_DECLARE_NESTED_ENUM(E) friend const ::qm::Type& QmTypeOf(E*);
