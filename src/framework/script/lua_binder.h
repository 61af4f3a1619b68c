#pragma once

// Exposes native functions to scripts:
//
//     lua.bindClass<ScheduledEvent, Event>("ScheduledEvent")
//         .method<&ScheduledEvent::delay>("delay");
//     lua.bindSingleton("g_clock", g_clock)
//         .method<&Clock::millis>("millis");
//     lua.bindGlobals()
//         .function("toip", [](std::string_view text) { return parseAddress(text); });
//
// Arguments and results convert by LuaValue. Missing arguments are nil and surplus ones are dropped.
// A tuple result gives one value for each element. An exception becomes a script error.

#include "framework/core/lua_object.h"
#include "framework/script/lua_thunks.h"

#include <stdexcept>
#include <typeinfo>

/// A function that reads its arguments from the stack itself and returns how many results it pushed.
using LuaCppFunction = std::function<int(LuaInterface*)>;

/// Stores bound functions in one global table.
class LuaBinderBase {
public:
    /// No name stands for the global environment.
    explicit LuaBinderBase(std::string_view tableName) : m_tableName(tableName) {}

    /// Whether the binder made this C function, for the listing of the bindings.
    static bool isBoundFunction(lua_CFunction function);

    /// What a class's "create" without parameters makes, and the class of what it makes, so that native code can make
    /// the object as calling that function would.
    struct Constructor {
        LuaObjectPtr (*make)() = nullptr;
        const std::type_info* type = nullptr;
    };
    /// The constructor that the binder bound as this C function, or none for any other function.
    static Constructor findConstructor(lua_CFunction function);

protected:
    using Thunk = luabinder::Binding::Thunk;

    void add(std::string_view name, lua_CFunction function);
    void addClosure(std::string_view name, Thunk thunk, int arity, std::shared_ptr<void> closure);
    void addRaw(std::string_view name, LuaCppFunction function);
    void addConstructor(lua_CFunction function, Constructor constructor);

    template<class Closure, class R, class... P>
    void addCallable(std::string_view name, const Closure& closure, R (Closure::* /*call*/)(P...) const)
    {
        using Call = luabinder::Call<R, 1, P...>;
        if constexpr (std::is_empty_v<Closure> && std::is_default_constructible_v<Closure>)
            add(name, &luabinder::entry<&luabinder::functionBody<Call, Closure>>);
        else
            addClosure(name, &luabinder::closureThunk<Call, Closure>, Call::arity, std::make_shared<Closure>(closure));
    }

private:
    std::string m_tableName;
};

/// The rows that every kind of table can have. Each returns the binder for the next row.
template<class Derived>
class LuaFunctionBinder : public LuaBinderBase {
public:
    using LuaBinderBase::LuaBinderBase;

    /// A free or static member function: function<&f>("name").
    template<auto Function>
    Derived& function(std::string_view name)
    {
        if constexpr (std::is_class_v<std::remove_cv_t<decltype(Function)>>) {
            return function(name, Function);
        } else {
            using Call = typename luabinder::Signature<decltype(Function)>::template CallFrom<1>;
            add(name, &luabinder::entry<&luabinder::functionBody<Call, luabinder::Constant<Function>>>);
            return static_cast<Derived&>(*this);
        }
    }

    /// A lambda. One without captures costs no more than a function.
    template<class Lambda>
    Derived& function(std::string_view name, const Lambda& lambda)
    {
        static_assert(std::is_class_v<Lambda>, "pass a function as a template argument: function<&f>(name)");
        addCallable(name, lambda, &Lambda::operator());
        return static_cast<Derived&>(*this);
    }

    Derived& rawFunction(std::string_view name, LuaCppFunction function)
    {
        addRaw(name, std::move(function));
        return static_cast<Derived&>(*this);
    }
};

class LuaTableBinder : public LuaFunctionBinder<LuaTableBinder> {
public:
    using LuaFunctionBinder::LuaFunctionBinder;
};

template<class Singleton>
class LuaSingletonBinder : public LuaFunctionBinder<LuaSingletonBinder<Singleton>> {
public:
    LuaSingletonBinder(std::string_view tableName, Singleton& instance)
        : LuaFunctionBinder<LuaSingletonBinder>(tableName)
    {
        // The functions find the instance by its class, so a class has one instance for each state.
        auto& bound = luabinder::singletonInstance<Singleton>;
        if (bound != &instance && s_stateGeneration == luabinder::stateGeneration)
            throw std::logic_error("two singleton tables bound to instances of one class");
        bound = &instance;
        s_stateGeneration = luabinder::stateGeneration;
    }

    /// A member function that is called on the one instance; scripts use a dot, not a colon: method<&C::f>("f").
    template<auto Member>
    LuaSingletonBinder& method(std::string_view name)
    {
        using Call = typename luabinder::Signature<decltype(Member)>::template CallFrom<1>;
        this->add(name, &luabinder::entry<&luabinder::singletonBody<Call, Singleton, Member>>);
        return *this;
    }

private:
    static inline constinit uint32_t s_stateGeneration = 0;
};

namespace luabinder {

/// The body of a class's "create" without parameters.
template<class T>
struct MakeShared {
    std::shared_ptr<T> operator()() const { return std::make_shared<T>(); }
};

} // namespace luabinder

/// A method called on nil, or on an object of another class than the one that declares it, logs a
/// warning and gives a default result.
class LuaClassBinder : public LuaFunctionBinder<LuaClassBinder> {
public:
    using LuaFunctionBinder::LuaFunctionBinder;

    /// The static function "create".
    template<class T, class... P>
    LuaClassBinder& constructor()
    {
        if constexpr (sizeof...(P) == 0 && std::is_convertible_v<std::shared_ptr<T>, LuaObjectPtr>) {
            // One C function for each class, so that native code can tell it from any function a script put there.
            using Call = luabinder::Call<std::shared_ptr<T>, 1>;
            const lua_CFunction entry = &luabinder::entry<&luabinder::functionBody<Call, luabinder::MakeShared<T>>>;
            add("create", entry);
            addConstructor(entry, {.make = []() -> LuaObjectPtr { return std::make_shared<T>(); }, .type = &typeid(T)});
            return *this;
        } else {
            return function("create", [](P... arguments) { return std::make_shared<T>(std::move(arguments)...); });
        }
    }

    /// A member function, or a free function whose first parameter is the object (T&, const T& or
    /// const std::shared_ptr<T>&): method<&C::f>("f").
    template<auto Function>
    LuaClassBinder& method(std::string_view name)
    {
        if constexpr (std::is_class_v<std::remove_cv_t<decltype(Function)>>) {
            return method(name, Function);
        } else if constexpr (std::is_member_function_pointer_v<decltype(Function)>) {
            using Call = typename luabinder::Signature<decltype(Function)>::template CallFrom<2>;
            add(name, &luabinder::entry<&luabinder::memberBody<Call, Function>>);
        } else {
            using Signature = luabinder::ExtensionSignature<decltype(Function)>;
            using Call = typename Signature::Call;
            add(name,
                &luabinder::entry<
                    &luabinder::extensionBody<Call, typename Signature::SelfType, luabinder::Constant<Function>>>);
        }
        return *this;
    }

    /// The same as a lambda without captures, whose first parameter is the object.
    template<class Lambda>
        requires std::is_class_v<Lambda>
    LuaClassBinder& method(std::string_view name, Lambda /*lambda*/)
    {
        static_assert(std::is_empty_v<Lambda>, "a method's lambda captures nothing");
        using Signature = luabinder::ExtensionSignature<decltype(&Lambda::operator())>;
        add(name, &luabinder::entry<
                      &luabinder::extensionBody<typename Signature::Call, typename Signature::SelfType, Lambda>>);
        return *this;
    }
};

template<class T, class Base>
LuaClassBinder LuaInterface::bindClass(std::string_view name)
{
    static_assert(std::is_base_of_v<LuaObject, Base> && std::is_base_of_v<Base, T>);
    return registerClassTables(name, typeid(T), typeid(Base));
}

template<class Singleton>
LuaSingletonBinder<Singleton> LuaInterface::bindSingleton(std::string_view name, Singleton& instance)
{
    bindTable(name);
    return {name, instance};
}
