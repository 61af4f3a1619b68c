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

    /// The object at stack index 1, and in `owner` a share that keeps it alive for the call. Null, with a
    /// warning, for nil and for an object of another class. Throws for any other value.
    void* self(LuaObjectPtr& owner);

private:
    Cast m_cast;
    const LuaTypeName& m_name;
    std::vector<std::ptrdiff_t> m_offsetByClass;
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
    LuaObjectPtr owner;
    auto* self = static_cast<C*>(downcastTo<C>.self(owner));
    if (!self)
        return pushMissingResult<typename Call::Result>();
    return arguments.callMember(self, binding.targetAs<Member>());
}

/// A free function whose first parameter is the object, as a reference or as a shared pointer.
template<class Call, class Self, class Pointer>
int extensionThunk(const Binding& binding)
{
    Call arguments;
    LuaObjectPtr owner;
    const auto function = binding.targetAs<Pointer>();
    if constexpr (std::is_base_of_v<LuaObject, Self>) {
        if (auto* self = static_cast<Self*>(downcastTo<Self>.self(owner)))
            return arguments.call(function, *self);
    } else {
        using C = typename Self::element_type;
        if (auto* self = static_cast<C*>(downcastTo<C>.self(owner))) {
            const Self shared(owner, self);
            return arguments.call(function, shared);
        }
    }
    return pushMissingResult<typename Call::Result>();
}

} // namespace luabinder
