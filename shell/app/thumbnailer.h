// The picture a file manager shows for a document: the first page's visible
// rectangle drawn as printing draws it, scaled down to fit the size asked
// for, written as a PNG file. It runs without a window, with the engine
// alone; the desktop's thumbnailer entry starts the program this way.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace trellion {

// The switch that asks for a thumbnail: "-thumbnail INPUT OUTPUT SIZE".
inline constexpr char kThumbnailSwitch[] = "-thumbnail";

// Whether the arguments after the program name ask for a thumbnail.
bool asksForThumbnail(const QStringList& arguments);

// How much the thumbnailer works on a document before it gives up: the
// processor time of its work, which other programs keeping the machine busy
// do not take from it, and a ceiling of time on the clock well past that,
// so that a file manager waiting for it is answered however slow the
// machine is.
inline constexpr int kThumbnailWorkMs = 4000;
inline constexpr int kThumbnailWallMs = 60000;

// The processor time the process has used, all its threads, in milliseconds.
std::int64_t processorTimeMs();

struct ThumbnailBudget {
    int workMs = kThumbnailWorkMs;
    int wallMs = kThumbnailWallMs;
    // What reads the work done, in milliseconds; processorTimeMs when empty.
    std::function<std::int64_t()> workClock;
};

// The first page of the document file at `size` pixels on its longer side
// at most (never enlarged); a null image when the file does not open as a
// document, has nothing to show, or its computing goes past the budget.
// Needs a running engine.
QImage documentThumbnail(const QString& path, int size, const ThumbnailBudget& budget = {});
// Past this the program ends with code 2 whatever it is doing.
inline constexpr int kThumbnailWatchdogMs = kThumbnailWallMs + 15000;

// Starts the engine, writes the thumbnail the arguments ask for and stops
// the engine again: 0 when the PNG was written, else 1 (also when the work
// took too long: no picture is written then). Needs a QGuiApplication.
int runThumbnailer(const QStringList& arguments);

// Ends the process with code 2 after `ms`, unless it ended before.
void startThumbnailWatchdog(int ms);

}  // namespace trellion
