#pragma once
// The serial number text of a K7, Tlm or NX unit as its parameters give it: the eight digits of the
// session serial number (K7SerialNumber: month and year digit of the HW_INFO date, then the HW_INFO
// serial), with leading zeros ("09300777"). The session window, the comms bar, the start page and the
// raw download file names all name a unit so.

#include <cstdint>

#include <QByteArray>
#include <QString>

#include "platform/OleDateTime.h"

QString K7SerialText(const OleDateTime& hwInfoDate, std::int32_t serialNumber);
// Of an "HW_INFO" block image (128 bytes); empty for anything else.
QString K7SerialTextOfHwInfo(const QByteArray& hwInfo);
// Of a download or parameter container holding an "HW_INFO" block; empty when it holds none.
QString K7SerialTextOfContainer(const QByteArray& container);
