#pragma once

#include <QSqlError>

#include "platform/UError.h"

// Failures of the libraries that the exception handler recognises by their error codes, never by the
// wording of their messages. Code that meets such a failure throws the matching type. The socket and
// serial-port types take the library's own code (QAbstractSocket::SocketError,
// QSerialPort::SerialPortError) where the failure is met and keep what the handler tells apart, so
// that the model needs neither library.

class ESocketError : public EVantrelError {
public:
  template <class TSocketError>
  ESocketError(TSocketError code, const QString& message)
    : EVantrelError(message), HostNotFound(code == TSocketError::HostNotFoundError) {}
  bool HostNotFound;
};

class EHttpError : public EVantrelError {
public:
  EHttpError(int status, const QString& message) : EVantrelError(message), Status(status) {}
  int Status;
};

// OpenFailed: the port was missing, forbidden or could not be opened.
class ESerialPortError : public EVantrelError {
public:
  template <class TSerialPortError>
  ESerialPortError(TSerialPortError code, const QString& message)
    : EVantrelError(message), OpenFailed(code == TSerialPortError::DeviceNotFoundError ||
                                         code == TSerialPortError::PermissionError || code == TSerialPortError::OpenError) {}
  bool OpenFailed;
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
