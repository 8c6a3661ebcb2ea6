#pragma once

#include <QByteArray>

#include <cstdint>
#include <vector>

// A text with '\n' between lines together with the offsets of those '\n' bytes, in
// increasing order, so that an editor can take it over without scanning it again.
struct LineText {
    QByteArray bytes;
    std::vector<std::uint32_t> breaks;
};
