#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

// The remote control's texts on the wire: UTF-8, one text per datagram.
namespace RemoteText {
// The server reads no more of a datagram; a longer one cannot be a command.
constexpr int MaxCommandBytes = 1024;
// The largest payload one UDP datagram over IPv4 can carry.
constexpr int MaxDatagramBytes = 65507;

// The text of bytes that are valid UTF-8 throughout, nothing otherwise. A byte-order mark stays
// part of the text, since commands are compared exactly.
std::optional<QString> decode(const QByteArray &bytes);
// The text as UTF-8, cut at a character boundary so that it holds at most limit bytes.
QByteArray encode(const QString &text, int limit = MaxDatagramBytes);
} // namespace RemoteText
