#pragma once

#include "AutomationError.h"
#include "Variant.h"

#include <QHash>
#include <QStringList>

#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace automation {

enum class CallKind { Method, PropertyGet, PropertyPut };

// Arguments of a call by name. The list is mutable so that a callee can write by-reference
// arguments back into it; a property put carries its value as the last argument.
using Args = QList<Variant>;

inline constexpr qint32 ErrObjectNotSet = 91;

// An object that is called by member name, as the host and the agents call each other.
class Dispatch
{
public:
    virtual ~Dispatch() = default;

    virtual Variant invoke(const QString &member, CallKind kind, Args &args) = 0;

    // Member names in interface order, each with its kind ("Name", "Name [get]", "Name [put]").
    virtual QStringList memberList() const { return {}; }

    // Convenience forms of invoke. callByRef hands back what the callee wrote into by-reference arguments.
    Variant call(const QString &member, Args args = {}) { return invoke(member, CallKind::Method, args); }
    Variant callByRef(const QString &member, Args &args) { return invoke(member, CallKind::Method, args); }
    Variant get(const QString &member, Args indices = {})
    {
        return invoke(member, CallKind::PropertyGet, indices);
    }
    void put(const QString &member, const Variant &value, Args indices = {})
    {
        indices.append(value);
        invoke(member, CallKind::PropertyPut, indices);
    }
};

// Calls through a reference that may be Nothing: raises 91 as automation does.
Dispatch &deref(const DispatchPtr &object, const QString &source = QString());

// The declared type of a member's parameter or result, so that a member can be described to
// programs of other languages (for example as a typed D-Bus method). Any is a Variant parameter:
// an optional argument, or a value of any type.
enum class ValueKind { None, Boolean, Integer, Long, Double, String, Object, Array, Any };

struct ParameterInfo
{
    ValueKind type;
    bool byRef;
};

namespace detail {

template<class P>
constexpr ValueKind valueKindOf()
{
    using V = std::remove_cvref_t<P>;
    if constexpr (std::is_void_v<V>)
        return ValueKind::None;
    else if constexpr (std::is_same_v<V, bool>)
        return ValueKind::Boolean;
    else if constexpr (std::is_same_v<V, qint16>)
        return ValueKind::Integer;
    else if constexpr (std::is_same_v<V, qint32>)
        return ValueKind::Long;
    else if constexpr (std::is_same_v<V, double>)
        return ValueKind::Double;
    else if constexpr (std::is_same_v<V, QString>)
        return ValueKind::String;
    else if constexpr (std::is_same_v<V, DispatchPtr>)
        return ValueKind::Object;
    else if constexpr (std::is_same_v<V, VariantArray>)
        return ValueKind::Array;
    else
        return ValueKind::Any;
}

template<class R>
struct Signature;

template<class R, class T, class... P>
struct Signature<std::function<R(T &, P...)>>
{
    using Result = R;
    using Params = std::tuple<P...>;
};

template<class P>
constexpr bool isByRef = std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>>;

template<class P>
constexpr bool isOptional = std::is_same_v<std::remove_cvref_t<P>, Variant>;

// Calls fn with the arguments converted to its parameter types, then writes by-reference
// parameters back into the argument list.
template<class R, class T, class... P, std::size_t... I>
Variant invokeWith(const std::function<R(T &, P...)> &fn, T &self, Args &args, std::index_sequence<I...>)
{
    constexpr std::size_t required = [] {
        std::size_t n = 0;
        std::size_t i = 0;
        ((++i, n = isOptional<P> ? n : i), ...);
        return n;
    }();
    if (std::size_t(args.size()) > sizeof...(P) || std::size_t(args.size()) < required)
        throw AutomationError::standard(ErrWrongArgumentCount);

    std::tuple<std::remove_cvref_t<P>...> values{(qsizetype(I) < args.size()
                                                      ? args.at(I).template to<std::remove_cvref_t<P>>()
                                                      : std::remove_cvref_t<P>{})...};
    auto writeBack = [&] {
        ((isByRef<P> && qsizetype(I) < args.size() ? void(args[I] = Variant(std::get<I>(values))) : void()),
         ...);
    };
    if constexpr (std::is_void_v<R>) {
        fn(self, std::get<I>(values)...);
        writeBack();
        return Variant();
    } else {
        Variant result(fn(self, std::get<I>(values)...));
        writeBack();
        return result;
    }
}

} // namespace detail

// The member table of a class called by name. Declaring a member is one line that names it and
// points at the C++ member; argument conversion, argument counts and by-reference write-back
// follow from the member's signature:
//
//     table.method("Initialize", &TouchScan::Initialize)
//          .property("Resolution", &TouchScan::resolution, &TouchScan::setResolution);
//
// Parameters of type Variant are optional; a non-const reference parameter is by reference.
template<class T>
class DispatchTable
{
public:
    using Invoker = std::function<Variant(T &, Args &)>;

    struct Entry
    {
        QString name;
        CallKind kind;
        Invoker invoke;
        QList<ParameterInfo> parameters;
        ValueKind result;
    };

    explicit DispatchTable(QString source = QString())
        : m_source(std::move(source))
    {}

    template<class F>
    DispatchTable &method(const char *name, F fn)
    {
        return add(name, CallKind::Method, bind(fn), describe(fn));
    }
    template<class F>
    DispatchTable &get(const char *name, F fn)
    {
        return add(name, CallKind::PropertyGet, bind(fn), describe(fn));
    }
    template<class F>
    DispatchTable &put(const char *name, F fn)
    {
        return add(name, CallKind::PropertyPut, bind(fn), describe(fn));
    }
    template<class G, class S>
    DispatchTable &property(const char *name, G getter, S setter)
    {
        return get(name, getter).put(name, setter);
    }

    const QList<Entry> &entries() const { return m_entries; }

    QStringList memberList() const
    {
        QStringList names;
        for (const Entry &e : m_entries) {
            switch (e.kind) {
            case CallKind::Method:
                names << e.name;
                break;
            case CallKind::PropertyGet:
                names << e.name + QStringLiteral(" [get]");
                break;
            case CallKind::PropertyPut:
                names << e.name + QStringLiteral(" [put]");
                break;
            }
        }
        return names;
    }

    Variant invoke(T &self, const QString &member, CallKind kind, Args &args) const
    {
        const Entry *entry = find(member, kind);
        // Callers often read a property with a method call and call an argument-free method as a
        // property get; automation accepts both.
        if (!entry && kind == CallKind::Method)
            entry = find(member, CallKind::PropertyGet);
        if (!entry && kind == CallKind::PropertyGet)
            entry = find(member, CallKind::Method);
        if (!entry)
            throw AutomationError::standard(ErrMemberNotFound, m_source);
        return entry->invoke(self, args);
    }

private:
    template<class R, class... P>
    static Invoker bind(R (T::*fn)(P...))
    {
        return bind(std::function<R(T &, P...)>(
            [fn](T &self, P... a) -> R { return (self.*fn)(std::forward<P>(a)...); }));
    }
    template<class R, class... P>
    static Invoker bind(R (T::*fn)(P...) const)
    {
        return bind(std::function<R(T &, P...)>(
            [fn](T &self, P... a) -> R { return (self.*fn)(std::forward<P>(a)...); }));
    }
    template<class R, class... P>
    static Invoker bind(std::function<R(T &, P...)> fn)
    {
        return [fn = std::move(fn)](T &self, Args &args) {
            return detail::invokeWith(fn, self, args, std::index_sequence_for<P...>{});
        };
    }
    template<class F>
    static Invoker bind(F lambda)
    {
        return bind(std::function(lambda));
    }

    struct Description
    {
        QList<ParameterInfo> parameters;
        ValueKind result;
    };
    template<class R, class... P>
    static Description describe(R (T::*)(P...))
    {
        return describeTypes<R, P...>();
    }
    template<class R, class... P>
    static Description describe(R (T::*)(P...) const)
    {
        return describeTypes<R, P...>();
    }
    template<class R, class... P>
    static Description describe(const std::function<R(T &, P...)> &)
    {
        return describeTypes<R, P...>();
    }
    template<class F>
    static Description describe(F lambda)
    {
        return describe(std::function(lambda));
    }
    template<class R, class... P>
    static Description describeTypes()
    {
        return {QList<ParameterInfo>{ParameterInfo{detail::valueKindOf<P>(), detail::isByRef<P>}...},
                detail::valueKindOf<R>()};
    }

    DispatchTable &add(const char *name, CallKind kind, Invoker invoker, Description description)
    {
        const QString key = keyOf(QString::fromLatin1(name), kind);
        Q_ASSERT_X(!m_index.contains(key), "DispatchTable", name);
        m_index.insert(key, m_entries.size());
        m_entries.append(Entry{QString::fromLatin1(name), kind, std::move(invoker),
                               std::move(description.parameters), description.result});
        return *this;
    }

    const Entry *find(const QString &member, CallKind kind) const
    {
        const auto it = m_index.constFind(keyOf(member, kind));
        return it == m_index.cend() ? nullptr : &m_entries.at(*it);
    }

    static QString keyOf(const QString &name, CallKind kind)
    {
        // Automation member names are not case-sensitive.
        return name.toLower() + QLatin1Char('/') + QString::number(int(kind));
    }

    QString m_source;
    QList<Entry> m_entries;
    QHash<QString, qsizetype> m_index;
};

// Base for classes whose members are declared in a static DispatchTable.
template<class T>
class DispatchObject : public Dispatch
{
public:
    Variant invoke(const QString &member, CallKind kind, Args &args) override
    {
        return T::dispatchTable().invoke(static_cast<T &>(*this), member, kind, args);
    }
    QStringList memberList() const override { return T::dispatchTable().memberList(); }
};

} // namespace automation
