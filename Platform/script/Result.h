#pragma once
// The outcome of running script code from C++: success, or the error message the script raised.

#include <string>

namespace platform::script
{
struct Result
{
    bool ok = true;
    std::string message;

    explicit operator bool() const { return ok; }

    static Result Failure(std::string text) { return Result{false, std::move(text)}; }
};
} // namespace platform::script
