// Script host: runs administrator scripts, one statement per line, that
// create classes by ProgID and call them by member name (late binding), in a
// small VBScript-like language.
//
//   Set g = CreateObject("Orvane_Quillar.cls_Guia")
//   g.SelectLista rs                 ' a variable argument is passed by reference
//   Print rs.RecordCount, g.mColLinha.Item(1).vB_Produto
//
// Statements: `Set x = expr`, `[Let] x = expr`, `expr.Prop = expr` (an object
// value assigns with Set), `Set expr.Prop = expr`, `a(i) = expr` (array element
// or default member), calls with or without parentheses (`x.M(a, b)`,
// `x.M a, b`, `Call x.M(a, b)`), `Print expr[, expr...]`, `Dim a, b`,
// `Option Explicit` (ignored), comments (' and Rem).
//
// Expressions: literals ("" is a quote inside a text; whole numbers are Long
// when they fit 32 bits, else Double), True False Empty Null Nothing,
// variables (case-insensitive; an unknown one is Empty), member chains and
// calls, unary -, * /, + -, &, = <> < > <= >= Is, Not, And, Or, and the
// functions CreateObject, TypeName, IsEmpty, IsNull, IsObject, IsArray,
// UBound, LBound and Array. Calling a variable with arguments indexes its
// array or calls its object's default member.
//
// A variable given as a whole argument is passed by reference (created Empty
// when new), so outputs can be read after the call; any other argument,
// a parenthesised variable too, is passed by value.
//
// An expression nested deeper than 256 levels (parentheses, signs, Not, or
// the operands of one chain of operators) is a syntax error.
//
// A failing line prints "Error <number>: <description> (line <n>)", n being
// the line's number in the script (blank and comment lines counted), and the
// script goes on with the next line.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

#include "com/object.h"
#include "com/registry.h"

namespace com::script {

// Creates an object for CreateObject; raises (or returns Nothing) when it cannot.
using Creator = std::function<Ref<Object>(std::string_view progid)>;

// Error number of a line that cannot be parsed.
inline constexpr int32_t SyntaxError = 1002;

class Host {
public:
    explicit Host(std::ostream& out, Creator create = CreateObject);
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // Runs one line, numbered after the lines run before it; false when it
    // failed (the error has been printed).
    bool RunLine(std::string_view line);

    // Runs every line of the stream, numbering them from 1; the exit status:
    // 1 when any line of this host has failed, else 0.
    int Run(std::istream& in);

    // Number of lines that have failed so far.
    int Errors() const;

    // Current value of a variable (Empty when it does not exist).
    Variant Value(std::string_view name) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A value as Print writes it: texts as they are, numbers in plain decimal
// with '.', dates as yyyy-mm-dd[ hh:nn:ss], True/False, Empty, Null,
// <Object> / Nothing, arrays as {a, b, {c, d}} grouped by the first index.
std::string FormatValue(const Variant& v);

}  // namespace com::script
