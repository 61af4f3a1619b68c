#pragma once

// The functions that stand between a script call and a native one: one for each signature.

#include "framework/script/lua_callback.h"

#include <array>
#include <cstring>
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
    /// The singleton or the closure.
    void* object = nullptr;
    /// The bytes of the function pointer or member pointer.
    std::array<char, 2 * sizeof(void*)> target{};

    template<class Pointer>
    Pointer targetAs() const
    {
        Pointer pointer;
        std::memcpy(&pointer, &target, sizeof pointer);
        return pointer;
    }
};

/// Finds the C in an object. The checked cast runs once for each class of object; then its offset is known.
class Downcast {
public:
    using Cast = void* (*)(LuaObject*);

    constexpr Downcast(Cast cast, const LuaTypeName& name) : m_cast(cast), m_name(name) {}

    /// The C in the object at stack index 1, and in `object` that object. Null, with a warning, for nil and for an
    /// object of another class. Throws for any other value. The handle's share alone keeps the object alive, so a
    /// call that runs scripts holds it with an ObjectInUse.
    void* self(LuaObject*& object);

private:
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

template<int Index, class T>
struct Argument {
    T value = g_lua.readValue<T>(Index);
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
    if constexpr (Tuple<T>) {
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

template<class Call, class Pointer>
int functionThunk(const Binding& binding)
{
    const auto function = binding.targetAs<Pointer>();
    return Call().call(function);
}

template<class Call, class Closure>
int closureThunk(const Binding& binding)
{
    return Call().call(*static_cast<Closure*>(binding.object));
}

template<class Call, class C, class Member>
int singletonThunk(const Binding& binding)
{
    return Call().callMember(static_cast<C*>(binding.object), binding.targetAs<Member>());
}

template<class Call, class C, class Member>
int memberThunk(const Binding& binding)
{
    Call arguments;
    LuaObject* object = nullptr;
    auto* self = static_cast<C*>(downcastTo<C>.self(object));
    if (!self)
        return pushMissingResult<typename Call::Result>();
    const ObjectInUse use(object);
    return arguments.callMember(self, binding.targetAs<Member>());
}

/// A free function whose first parameter is the object, as a reference or as a shared pointer.
template<class Call, class Self, class Pointer>
int extensionThunk(const Binding& binding)
{
    Call arguments;
    LuaObject* object = nullptr;
    const auto function = binding.targetAs<Pointer>();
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

} // namespace luabinder
