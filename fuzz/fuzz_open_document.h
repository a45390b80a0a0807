// The first step of the targets that take whole documents: the input opened
// as the program opens a file, with the engine and its commands started once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "commands/commands_startup.h"
#include "core/result_codes.h"
#include "core/streams/stream.h"
#include "document/engine_startup.h"
#include "document/files/document_file.h"
#include "document/open_document/document_record.h"
#include "fuzz_engine.h"

// The opened document, or null when the bytes gave none or are too many to
// be worth the time. `code` is what opening gave (an alert or an error).
inline trellion::DocumentRecord* openFuzzDocument(const std::uint8_t* data, std::size_t size,
                                                  trellion::VqdErrTag* code) {
    static const bool started = trellion::startUpEngineWithCommands() != 0;
    (void)started;
    if (size > kLargestFuzzInput) return nullptr;
    trellion::StreamRef ref = 0;
    if (trellion::newMemoryStreamCopyOfOutsideData(&ref, static_cast<std::uint32_t>(size), data, 1) != 0)
        return nullptr;
    std::u16string message;
    trellion::DocumentRecord* document = nullptr;
    bool asCopy = false;
    *code = trellion::openDocumentFromStream(&message, &document, ref, &asCopy, nullptr, false);
    trellion::freeStream(ref);
    return document;
}
