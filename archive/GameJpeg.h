#pragma once
// Whether the game shows a JPG level shot. The game decodes a JPG with
// libjpeg (renderercommon/tr_image_jpg.c, R_LoadJPG): it reads the headers,
// asks for RGB output, starts the decoder and drops the picture when
// libjpeg stops with an error up to there or while reading the scan lines,
// or when the output is not three components of a sane size. What it reads
// after the last scan line no longer matters: the picture is already kept.
// A JPG whose data ends before its end marker is shown all the same: libjpeg
// only warns ("Premature end of JPEG file") and fills the rest with grey.

#include "files/FileOutcome.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace korvelin {

enum class JpegVerdict {
    Shown,
    ShownWithFlaw, // its data ends early: the game shows a picture partly grey
    NotShown,
};

struct JpegJudgement {
    JpegVerdict verdict = JpegVerdict::Shown;
    std::string reason; // why it is not shown, or its flaw; empty when shown

    bool shown() const { return verdict != JpegVerdict::NotShown; }
};

// The game's verdict on a level shot, reached without decoding it whole:
// libjpeg reads the headers and starts the decoder as the game does, which
// tells every picture it refuses; the entropy-coded data of a one-scan
// picture is then only searched for its end marker. Pictures of several
// scans (progressive) are read whole by libjpeg's start already, and a
// one-scan picture with anything but its end marker after the data is
// decoded whole, as the game does.
JpegJudgement judgeGameJpeg(std::string_view bytes);

// Success when `bytes` begin with the JPEG signature and decode whole, every
// scan line, without even a warning; else Unsupported with the reason. This
// is stricter than the game, for pictures Korvelin stores itself.
FileOutcome checkGameJpeg(std::string_view bytes);

// The same check on the file at `path`; Missing when it cannot be read.
FileOutcome checkGameJpegFile(const std::filesystem::path& path);

} // namespace korvelin
