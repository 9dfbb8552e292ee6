#pragma once

#include <QByteArray>

#include <string>

// "12 34 AB": bytes as upper-case hex pairs separated by single spaces.
std::string ToHex(const QByteArray &bytes);
std::string ToHex(const void *data, size_t size);
QByteArray FromHex(const std::string &hex);
