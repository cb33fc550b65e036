/*
 * Builds the error and its what() text, "source (number): description", encoded as UTF-8.
 */
#include "common/KvError.h"

KvError::KvError(int number, QString description, QString source)
    : m_number(number), m_description(std::move(description)), m_source(std::move(source)),
      m_what(QStringLiteral("%1 (%2): %3").arg(m_source).arg(number).arg(m_description).toUtf8())
{
}
