#pragma once

#include <string>
#include <utility>
#include <variant>

namespace tagsim {

struct Error {
    std::string text;
};

// A value or an error text; the simulator reports problems as values, not exceptions.
template <typename T>
class Result {
public:
    Result(T value) : m_state(std::move(value)) {}
    Result(Error error) : m_state(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(m_state); }
    explicit operator bool() const { return ok(); }

    const T &value() const & { return std::get<T>(m_state); }
    T &&value() && { return std::get<T>(std::move(m_state)); }
    const std::string &error() const { return std::get<Error>(m_state).text; }

private:
    std::variant<T, Error> m_state;
};

struct Done {};
using Status = Result<Done>;

} // namespace tagsim
