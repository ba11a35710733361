#pragma once

#include <QString>

#include <utility>

// Outcome of a step that can fail (a database access, a file, a report): success, or the
// error text to show the user. Errors cross the layers as these values, never as exceptions.
class [[nodiscard]] Status {
public:
    static Status success() { return Status(); }
    static Status failure(QString error) { return Status(std::move(error)); }

    bool ok() const { return m_error.isEmpty(); }
    const QString& error() const { return m_error; }

private:
    Status() = default;
    explicit Status(QString error)
        : m_error(error.isEmpty() ? QStringLiteral("unknown error") : std::move(error))
    {
    }
    QString m_error;
};

// A value, or the error text that kept it from being read.
template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : m_value(std::move(value)) {}
    Result(Status failure) : m_status(std::move(failure)) {}

    bool ok() const { return m_status.ok(); }
    const QString& error() const { return m_status.error(); }
    const Status& status() const { return m_status; }
    const T& value() const { return m_value; }
    T& value() { return m_value; }
    const T* operator->() const { return &m_value; }
    const T& operator*() const { return m_value; }

private:
    T m_value{};
    Status m_status = Status::success();
};
