#pragma once

// The functions that stand between a script call and a native one. Each bound function, method or captureless
// lambda gets a C function of its own, in which the conversions and the native call are inlined; only a lambda
// with captures or a function that reads the stack itself goes through a shared thunk with an upvalue.

#include "framework/script/lua_callback.h"
#include "framework/script/lua_handle.h"
#include "framework/script/lua_scalars.h"
#include "framework/util/exception.h"

#include <lua.hpp>

#include <array>
#include <limits>
#include <vector>

namespace luabinder {

/// Everything that one bound function knows; it lives in the script function's upvalue.
struct Binding {
    using Thunk = int (*)(const Binding&);
    /// For a function that reads the stack itself.
    static constexpr int anyArity = -1;

    Thunk thunk = nullptr;
    /// The thunk finds exactly this many values on the stack.
    int arity = anyArity;
    /// The closure.
    void* object = nullptr;
};

/// Finds the C in an object. The checked cast runs once for each class of object; then its offset is known.
class Downcast {
public:
    using Cast = void* (*)(LuaObject*);

    constexpr Downcast(Cast cast, const LuaTypeName& name) : m_cast(cast), m_name(name) {}

    /// The C in the object at stack index 1, and in `object` that object. Null, with a warning, for nil and for an
    /// object of another class. Throws for any other value. The handle's share alone keeps the object alive, so a
    /// call that runs scripts holds it with an ObjectInUse.
    void* self(LuaObject*& object)
    {
        const Handle* handle = Handle::at(g_lua.state(), 1);
        if (handle && handle->object && handle->classId < m_offsetByClass.size()) [[likely]] {
            const std::ptrdiff_t offset = m_offsetByClass[handle->classId];
            if (offset > unrelated) [[likely]] {
                object = handle->object.get();
                return reinterpret_cast<char*>(object) + offset;
            }
        }
        return firstSelf(object);
    }

private:
    static constexpr std::ptrdiff_t unknown = std::numeric_limits<std::ptrdiff_t>::min();
    static constexpr std::ptrdiff_t unrelated = unknown + 1;

    /// The same for a class not seen yet, an object of another class and anything that is not a live handle.
    void* firstSelf(LuaObject*& object);

    Cast m_cast;
    const LuaTypeName& m_name;
    std::vector<std::ptrdiff_t> m_offsetByClass;
};

/// Marks the object of a running member call. A script that releases the call's handle meanwhile (by calling its
/// "__gc") leaves the handle's share to the call, which drops it when the last call on that object ends; so a
/// member call takes no share of its own.
class ObjectInUse {
public:
    explicit ObjectInUse(const LuaObject* object)
    {
        // Native calls nest to a bounded depth, which the array exceeds.
        s_objects[s_count++] = object;
    }
    ~ObjectInUse()
    {
        --s_count;
        if (s_anyHeld) [[unlikely]]
            dropHeldShares();
    }
    ObjectInUse(const ObjectInUse&) = delete;
    ObjectInUse& operator=(const ObjectInUse&) = delete;

    /// Takes the handle's share when a running call uses its object, else releases it.
    static void release(LuaObjectPtr& share);

private:
    static bool isInUse(const LuaObject* object);
    static void dropHeldShares();

    static constexpr std::size_t maxCalls = 256;
    static inline constinit std::array<const LuaObject*, maxCalls> s_objects{};
    static inline constinit std::size_t s_count = 0;
    static inline constinit bool s_anyHeld = false;
};

template<class C>
void* checkedCast(LuaObject* object)
{
    return dynamic_cast<C*>(object);
}

template<class C>
inline constinit Downcast downcastTo(&checkedCast<C>, luaTypeName<std::shared_ptr<C>>);

template<class T>
concept ScalarValue = requires { &Scalar<T>::read; };

template<ScalarValue T>
T readScalar(int index)
{
    T value{};
    if (!Scalar<T>::read(g_lua.state(), index, value)) [[unlikely]]
        throwBadCast(index, luaTypeName<T>);
    return value;
}

template<int Index, class T>
struct Argument {
    T value = g_lua.readValue<T>(Index);
};

template<int Index, ScalarValue T>
struct Argument<Index, T> {
    T value = readScalar<T>(Index);
};

/// Bases are built in order, so the last argument converts first. They all stay on the stack, which
/// keeps string views valid.
template<int Index, class... Types>
struct Arguments {};

template<int Index, class First, class... Rest>
struct Arguments<Index, First, Rest...> : Arguments<Index + 1, Rest...>, Argument<Index, First> {};

/// The result is a copy: a push can run finalisers, which might change what a reference points at.
template<class T>
int pushResult(const T result)
{
    if constexpr (ScalarValue<T>) {
        Scalar<T>::push(g_lua.state(), result);
        return 1;
    } else if constexpr (Tuple<T>) {
        LuaValue<T>::pushElements(result);
        return LuaValue<T>::size;
    } else {
        LuaValue<T>::push(result);
        return 1;
    }
}

template<class T>
int pushMissingResult()
{
    if constexpr (std::is_void_v<T>)
        return 0;
    else if constexpr (requires { LuaValue<T>::missing(); })
        return pushResult<T>(LuaValue<T>::missing());
    else
        return pushResult<T>(T{});
}

/// Calls with the parameters P, which stand on the stack from index First on.
template<class R, int First, class Indices, class... P>
struct Invoker;

template<class R, int First, std::size_t... I, class... P>
struct Invoker<R, First, std::index_sequence<I...>, P...> : Arguments<First, std::remove_cvref_t<P>...> {
    using Result = std::remove_cvref_t<R>;
    static constexpr int arity = First - 1 + sizeof...(P);
    /// Numbers and booleans read an index beyond the top as nil and ignore what lies above their own, so a call
    /// that takes only those needs no exact count of values on the stack: its results go on top either way.
    static constexpr bool fitsAnyStack = (ScalarValue<std::remove_cvref_t<P>> && ...);

    static void fitStack(lua_State* state)
    {
        if constexpr (!fitsAnyStack)
            lua_settop(state, arity);
    }

    template<class F, class... Leading>
    int call(F& function, Leading&... leading)
    {
        if constexpr (std::is_void_v<R>) {
            function(leading..., static_cast<P&&>(this->Argument<First + I, std::remove_cvref_t<P>>::value)...);
            return 0;
        } else {
            return pushResult<Result>(
                function(leading..., static_cast<P&&>(this->Argument<First + I, std::remove_cvref_t<P>>::value)...));
        }
    }

    template<class C, class Member>
    int callMember(C* object, Member member)
    {
        if constexpr (std::is_void_v<R>) {
            (object->*member)(static_cast<P&&>(this->Argument<First + I, std::remove_cvref_t<P>>::value)...);
            return 0;
        } else {
            return pushResult<Result>(
                (object->*member)(static_cast<P&&>(this->Argument<First + I, std::remove_cvref_t<P>>::value)...));
        }
    }
};

template<class R, int First, class... P>
using Call = Invoker<R, First, std::index_sequence_for<P...>, P...>;

template<class Call, class Closure>
int closureThunk(const Binding& binding)
{
    return Call().call(*static_cast<Closure*>(binding.object));
}

/// The parameters of a function or member pointer, and the call that reads them from stack index First on.
template<class Pointer>
struct Signature;

template<class R, class... P>
struct Signature<R (*)(P...)> {
    template<int First>
    using CallFrom = Call<R, First, P...>;
};

template<class R, class... P>
struct Signature<R (*)(P...) noexcept> : Signature<R (*)(P...)> {};

template<class R, class C, class... P>
struct Signature<R (C::*)(P...)> {
    using Class = C;
    template<int First>
    using CallFrom = Call<R, First, P...>;
};

template<class R, class C, class... P>
struct Signature<R (C::*)(P...) const> : Signature<R (C::*)(P...)> {};

template<class R, class C, class... P>
struct Signature<R (C::*)(P...) noexcept> : Signature<R (C::*)(P...)> {};

template<class R, class C, class... P>
struct Signature<R (C::*)(P...) const noexcept> : Signature<R (C::*)(P...)> {};

/// A free function whose first parameter is the object: T&, const T& or const std::shared_ptr<T>&.
template<class Pointer>
struct ExtensionSignature;

template<class R, class Self, class... P>
struct ExtensionSignature<R (*)(Self, P...)> {
    using SelfType = std::remove_cvref_t<Self>;
    using Call = luabinder::Call<R, 2, P...>;
};

template<class R, class Self, class... P>
struct ExtensionSignature<R (*)(Self, P...) noexcept> : ExtensionSignature<R (*)(Self, P...)> {};

/// The call operator of a lambda without captures.
template<class R, class Lambda, class Self, class... P>
struct ExtensionSignature<R (Lambda::*)(Self, P...) const> : ExtensionSignature<R (*)(Self, P...)> {};

/// A function as a type, as a lambda is one.
template<auto Function>
struct Constant {
    template<class... A>
    decltype(auto) operator()(A&&... arguments) const
    {
        return Function(std::forward<A>(arguments)...);
    }
};

/// The one instance of each class that a singleton table is bound to.
template<class Singleton>
inline constinit Singleton* singletonInstance = nullptr;
/// Counts the states made, so that a new state may bind another instance.
inline constinit uint32_t stateGeneration = 0;

// The bodies name their Call, which spells out the signature in the symbol of each bound function. Each is inlined
// into its entry(), which keeps an address of it only for the careful road.

/// Function is a lambda without captures or a Constant.
template<class Call, class Function>
[[gnu::always_inline]] inline int functionBody(lua_State* state)
{
    Call::fitStack(state);
    const Function function{};
    return Call().call(function);
}

template<class Call, class Singleton, auto Member>
[[gnu::always_inline]] inline int singletonBody(lua_State* state)
{
    using C = typename Signature<decltype(Member)>::Class;
    Call::fitStack(state);
    return Call().callMember(static_cast<C*>(singletonInstance<Singleton>), Member);
}

template<class Call, auto Member>
[[gnu::always_inline]] inline int memberBody(lua_State* state)
{
    using C = typename Signature<decltype(Member)>::Class;
    Call::fitStack(state);
    Call arguments;
    LuaObject* object = nullptr;
    auto* self = static_cast<C*>(downcastTo<C>.self(object));
    if (!self)
        return pushMissingResult<typename Call::Result>();
    const ObjectInUse use(object);
    return arguments.callMember(self, Member);
}

template<class Call, class Self, class Function>
[[gnu::always_inline]] inline int extensionBody(lua_State* state)
{
    Call::fitStack(state);
    Call arguments;
    LuaObject* object = nullptr;
    const Function function{};
    if constexpr (std::is_base_of_v<LuaObject, Self>) {
        if (auto* self = static_cast<Self*>(downcastTo<Self>.self(object))) {
            const ObjectInUse use(object);
            return arguments.call(function, *self);
        }
    } else {
        using C = typename Self::element_type;
        if (auto* self = static_cast<C*>(downcastTo<C>.self(object))) {
            const Self shared(object->shared_from_this(), self);
            return arguments.call(function, shared);
        }
    }
    return pushMissingResult<typename Call::Result>();
}

/// The careful road of entry(): the same work with the checks and the error handling out of line.
int guardedEntry(lua_State* state, lua_CFunction body);

/// Keeps the text of the exception being handled, for raiseFailure().
void noteFailure(const stdext::exception& exception);
void noteFailure(const std::exception& exception);
void noteUnknownFailure();
/// Raises the noted text with a traceback as a script error.
[[noreturn]] void raiseFailure(lua_State* state);

/// The C function that a script calls. Only what a native function that scripts call must have: the calling
/// coroutine's state made current, the nesting count, and exceptions turned into script errors, whose catching
/// costs nothing until one is thrown.
template<lua_CFunction Body>
int entry(lua_State* state)
{
    if (LuaNativeCall::unusual()) [[unlikely]]
        return guardedEntry(state, Body);
    const LuaNativeCall call(state);
    g_lua.noteNativeCall();
    try {
        return Body(state);
    } catch (const stdext::exception& exception) {
        noteFailure(exception);
    } catch (const std::exception& exception) {
        noteFailure(exception);
    } catch (...) {
        // A script error is a foreign exception, of which the runtime knows nothing. It passes unchanged.
        if (!std::current_exception())
            throw;
        noteUnknownFailure();
    }
    // Outside the handler: raising a script error unwinds this frame as a foreign exception.
    raiseFailure(state);
}

} // namespace luabinder
