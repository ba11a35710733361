#pragma once

#include "Result.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <memory>

struct sqlite3;

// One named SQLite connection to one file, closed and removed with this object.
class Connection {
public:
    enum class Mode {
        ReadWrite,
        ReadOnly,
        // Read only, for a file from elsewhere: its schema is not trusted from the start, so that
        // its views and triggers run only what cannot reach beyond the file.
        Untrusted,
    };

    // failureCode, when given, receives SQLite's result code of a failure (0 where it gave none).
    // beforeFirstRead, when given, sets up the connection before anything of the file is read,
    // its schema included.
    static Result<std::shared_ptr<Connection>> open(const QString& path, Mode mode, int* failureCode = nullptr,
                                                    const std::function<void(sqlite3*)>& beforeFirstRead = {});
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }
    const QString& path() const { return m_path; }

private:
    Connection(QString name, QString path) : m_name(std::move(name)), m_path(std::move(path)) {}
    QString m_name;
    QString m_path;
};
