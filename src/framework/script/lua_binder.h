#pragma once

// Exposes native functions to scripts:
//
//     lua.bindClass<ScheduledEvent, Event>("ScheduledEvent")
//         .method("delay", &ScheduledEvent::delay);
//     lua.bindSingleton("g_clock", g_clock)
//         .method("millis", &Clock::millis);
//     lua.bindGlobals()
//         .function("toip", [](std::string_view text) { return parseAddress(text); });
//
// Arguments and results convert by LuaValue. Missing arguments are nil and surplus ones are dropped.
// A tuple result gives one value for each element. An exception becomes a script error.

#include "framework/script/lua_thunks.h"

/// A function that reads its arguments from the stack itself and returns how many results it pushed.
using LuaCppFunction = std::function<int(LuaInterface*)>;

/// Stores bound functions in one global table.
class LuaBinderBase {
public:
    /// No name stands for the global environment.
    explicit LuaBinderBase(std::string_view tableName) : m_tableName(tableName) {}

protected:
    using Thunk = luabinder::Binding::Thunk;

    void add(std::string_view name, Thunk thunk, int arity, const void* target, std::size_t targetSize,
             void* object = nullptr);
    void addClosure(std::string_view name, Thunk thunk, int arity, std::shared_ptr<void> closure);
    void addRaw(std::string_view name, LuaCppFunction function);

    template<class R, class... P>
    void addFunction(std::string_view name, R (*function)(P...))
    {
        using Call = luabinder::Call<R, 1, P...>;
        add(name, &luabinder::functionThunk<Call, R (*)(P...)>, Call::arity, &function, sizeof function);
    }

    template<class Closure, class R, class... P>
    void addClosure(std::string_view name, const Closure& closure, R (Closure::* /*call*/)(P...) const)
    {
        using Call = luabinder::Call<R, 1, P...>;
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

    /// A free function, a static member function or a lambda.
    template<class Function>
    Derived& function(std::string_view name, Function function)
    {
        if constexpr (requires { +function; })
            addFunction(name, +function);
        else
            addClosure(name, function, &Function::operator());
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
        : LuaFunctionBinder<LuaSingletonBinder>(tableName), m_instance(instance)
    {
    }

    /// A member function that is called on the one instance; scripts use a dot, not a colon.
    template<class R, class C, class... P>
    LuaSingletonBinder& method(std::string_view name, R (C::*member)(P...))
    {
        using Call = luabinder::Call<R, 1, P...>;
        this->add(name, &luabinder::singletonThunk<Call, C, decltype(member)>, Call::arity, &member, sizeof member,
                  static_cast<C*>(&m_instance));
        return *this;
    }

    template<class R, class C, class... P>
    LuaSingletonBinder& method(std::string_view name, R (C::*member)(P...) const)
    {
        using Call = luabinder::Call<R, 1, P...>;
        this->add(name, &luabinder::singletonThunk<Call, C, decltype(member)>, Call::arity, &member, sizeof member,
                  static_cast<C*>(&m_instance));
        return *this;
    }

private:
    Singleton& m_instance;
};

/// A method called on nil, or on an object of another class than the one that declares it, logs a
/// warning and gives a default result.
class LuaClassBinder : public LuaFunctionBinder<LuaClassBinder> {
public:
    using LuaFunctionBinder::LuaFunctionBinder;

    /// The static function "create".
    template<class T, class... P>
    LuaClassBinder& constructor()
    {
        return function("create", [](P... arguments) { return std::make_shared<T>(std::move(arguments)...); });
    }

    template<class R, class C, class... P>
    LuaClassBinder& method(std::string_view name, R (C::*member)(P...))
    {
        using Call = luabinder::Call<R, 2, P...>;
        add(name, &luabinder::memberThunk<Call, C, decltype(member)>, Call::arity, &member, sizeof member);
        return *this;
    }

    template<class R, class C, class... P>
    LuaClassBinder& method(std::string_view name, R (C::*member)(P...) const)
    {
        using Call = luabinder::Call<R, 2, P...>;
        add(name, &luabinder::memberThunk<Call, C, decltype(member)>, Call::arity, &member, sizeof member);
        return *this;
    }

    /// A free function whose first parameter is the object: T&, const T& or const std::shared_ptr<T>&.
    template<class R, class Self, class... P>
    LuaClassBinder& method(std::string_view name, R (*function)(Self, P...))
    {
        using Call = luabinder::Call<R, 2, P...>;
        add(name, &luabinder::extensionThunk<Call, std::remove_cvref_t<Self>, decltype(function)>, Call::arity,
            &function, sizeof function);
        return *this;
    }

    /// The same as a lambda without captures.
    template<class Lambda>
        requires std::is_class_v<Lambda>
    LuaClassBinder& method(std::string_view name, Lambda lambda)
    {
        return method(name, +lambda);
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
