#pragma once

#include "framework/script/lua_binder.h"
#include "support/core/log_capture.h"
#include "support/script/script_engine.h"

#include <gtest/gtest.h>

struct Shape : LuaObject {
    virtual int getCorners() const { return 0; }
    int getId() const { return id; }
    int id = 7;
};

/// Comes first among Square's bases, so that the Shape does not begin at the object's address.
struct Labelled {
    virtual ~Labelled() = default;
    const std::string& getLabel() const { return label; }
    std::string label = "box";
};

struct Square : Labelled, Shape {
    int getCorners() const override { return 4; }
    int getSide() const { return side; }
    int side = 3;
};

struct Stranger : LuaObject {};

using ShapePtr = std::shared_ptr<Shape>;
using Texts = std::vector<std::string>;

/// An engine with a few classes, and a `square` that scripts see as a global.
class ScriptTest : public testing::Test {
protected:
    struct Case {
        std::string_view code;
        std::string expected;
    };

    ScriptTest()
    {
        g_lua.bindClass<Shape>("Shape")
            .constructor<Shape>()
            .method<&Shape::getCorners>("getCorners")
            .method<&Shape::getId>("getId");
        g_lua.bindClass<Square, Shape>("Square")
            .constructor<Square>()
            .method<&Square::getSide>("getSide")
            .method<&Square::getLabel>("getLabel")
            .method<&Square::getId>("getIdAgain");
        g_lua.bindClass<Stranger>("Stranger").constructor<Stranger>();
        lua.set("square", square);
    }

    void expectValues(std::initializer_list<Case> cases)
    {
        for (const Case& row : cases)
            EXPECT_EQ(lua.eval(row.code), row.expected) << row.code;
    }

    static std::string castError(const std::string& from, const std::string& to)
    {
        return "error: C++ call failed: LUA ERROR: attempt to cast a '" + from + "' lua value to '" + to + "'";
    }

    /// The first line of each error logged since the last call.
    Texts takeErrors()
    {
        Texts errors = log.errors();
        for (std::string& error : errors)
            error = error.substr(0, error.find('\n'));
        log.clear();
        return errors;
    }

    ScriptEngine lua;
    LogCapture log;
    std::shared_ptr<Square> square = std::make_shared<Square>();
};
