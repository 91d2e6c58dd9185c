#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

// The remote control's texts on the wire: UTF-8, one text per datagram.
namespace RemoteText {
// The server reads no more of a datagram: the first this many bytes of a longer one are its
// command.
constexpr int MaxCommandBytes = 1024;
// The largest payload one UDP datagram over IPv4 can carry.
constexpr int MaxDatagramBytes = 65507;

// The text of bytes that are valid UTF-8 throughout, nothing otherwise. A byte-order mark stays
// part of the text, since commands are compared exactly.
std::optional<QString> decode(const QByteArray &bytes);
// The command a datagram carries (at least its first MaxCommandBytes + 1 bytes when it is
// longer): its first MaxCommandBytes bytes, less a letter the cut falls inside; nothing when
// they are not valid UTF-8.
std::optional<QString> command(const QByteArray &datagram);
// The text as UTF-8, cut at a character boundary so that it holds at most limit bytes.
QByteArray encode(const QString &text, int limit = MaxDatagramBytes);
} // namespace RemoteText
