// The picture a file manager shows for a document: the first page's visible
// rectangle drawn as printing draws it, scaled down to fit the size asked
// for, written as a PNG file. It runs without a window, with the engine
// alone; the desktop's thumbnailer entry starts the program this way.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

namespace trellion {

// The switch that asks for a thumbnail: "-thumbnail INPUT OUTPUT SIZE".
inline constexpr char kThumbnailSwitch[] = "-thumbnail";

// Whether the arguments after the program name ask for a thumbnail.
bool asksForThumbnail(const QStringList& arguments);

// How long the thumbnailer works on a document before it gives up: a file
// manager waits for it.
inline constexpr int kThumbnailWorkMs = 4000;

// The first page of the document file at `size` pixels on its longer side
// at most (never enlarged); a null image when the file does not open as a
// document, has nothing to show, or its computing takes more than `workMs`.
// Needs a running engine.
QImage documentThumbnail(const QString& path, int size, int workMs = kThumbnailWorkMs);
// Past this the program ends with code 2 whatever it is doing.
inline constexpr int kThumbnailWatchdogMs = 10000;

// Starts the engine, writes the thumbnail the arguments ask for and stops
// the engine again: 0 when the PNG was written, else 1 (also when the work
// took too long: no picture is written then). Needs a QGuiApplication.
int runThumbnailer(const QStringList& arguments);

// Ends the process with code 2 after `ms`, unless it ended before.
void startThumbnailWatchdog(int ms);

}  // namespace trellion
