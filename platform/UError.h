#pragma once

#include <QString>
#include <stdexcept>

// The one exception of user paths: it carries the message text the user sees.
class EVantrelError : public std::runtime_error {
public:
  explicit EVantrelError(const QString& message)
    : std::runtime_error(message.toStdString()), FMessage(message) {}

  const QString& Message() const { return FMessage; }

private:
  QString FMessage;
};
