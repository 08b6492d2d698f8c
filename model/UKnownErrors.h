#pragma once

#include <QAbstractSocket>
#include <QSerialPort>
#include <QSqlError>

#include "platform/UError.h"

// Failures of the libraries that the exception handler recognises by their error codes, never by the
// wording of their messages. Code that meets such a failure throws the matching type.

class ESocketError : public EVantrelError {
public:
  ESocketError(QAbstractSocket::SocketError code, const QString& message) : EVantrelError(message), Code(code) {}
  QAbstractSocket::SocketError Code;
};

class EHttpError : public EVantrelError {
public:
  EHttpError(int status, const QString& message) : EVantrelError(message), Status(status) {}
  int Status;
};

class ESerialPortError : public EVantrelError {
public:
  ESerialPortError(QSerialPort::SerialPortError code, const QString& message)
    : EVantrelError(message), Code(code) {}
  QSerialPort::SerialPortError Code;
};

// A database failure; an update that found its row changed by another user is a conflict.
class EDatabaseError : public EVantrelError {
public:
  explicit EDatabaseError(const QSqlError& error, bool isUpdateConflict = false)
    : EVantrelError(error.text()), Error(error), IsUpdateConflict(isUpdateConflict) {}
  QSqlError Error;
  bool IsUpdateConflict;
};

// A database call that the program cut short: the server stayed silent past the time limit or sent
// more than a result may hold. The message names the limit.
class EDatabaseLimit : public EVantrelError {
public:
  using EVantrelError::EVantrelError;
};

// Firebird's native code of a foreign-key violation.
inline constexpr char KFirebirdForeignKeyViolation[] = "335544466";

// The text the handler shows for a failure; logIt tells whether it is an unknown one.
QString KnownErrorMessage(const std::exception& E, bool& logIt);
