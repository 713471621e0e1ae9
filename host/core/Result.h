#pragma once

#include <QString>

#include <utility>
#include <variant>

namespace corvane {

// A failure that reaches the user as text.
struct Failure {
    QString text;
};

// Either a value or a failure text; errors are values, never exceptions.
template <typename T>
class Result {
public:
    Result(T value) : m_state(std::move(value)) {}
    Result(Failure failure) : m_state(std::move(failure)) {}

    bool ok() const { return std::holds_alternative<T>(m_state); }
    explicit operator bool() const { return ok(); }

    const T &value() const & { return std::get<T>(m_state); }
    T &&value() && { return std::get<T>(std::move(m_state)); }
    const QString &error() const { return std::get<Failure>(m_state).text; }

private:
    std::variant<T, Failure> m_state;
};

// The outcome of an action without a value.
struct Done {};
using Status = Result<Done>;

} // namespace corvane
