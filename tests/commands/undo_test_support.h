// A page with the real undo list installed, and its saved object records:
// each object's header, its parents by number and its position record, as
// a page writes them. Undo must give these bytes back exactly.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/undo/undo_list.h"
#include "commands/commands_state.h"
#include "core/streams/byte_order.h"
#include "core/records/chunk_record.h"
#include "core/memory/memory_reserve.h"
#include "core/streams/stream.h"
#include "document/records/sketch_records.h"
#include "document/records/stream_format_info.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/objects/storage/object_header.h"
#include "model/objects/storage/record_transfer.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "support/engine_fixture.h"
#include "support/saved_page.h"
#include "support/sketch_construction.h"

namespace trellion::testing {

// Gives undo tests a page whose object records can be compared byte for byte before and after a
// replay. The fixture installs the undo services, puts the static writer from here into the sketch
// record services and then opens a sketch as the current one. The writer reads the live object
// through its header transfer and the routines of its kind, and sends the results to the stream as
// numbered chunks.
struct SavedObjectRecords {
    static VqdErrTag write(StreamRef ref, const StreamFormatInfo&, GObj* object,
                           const ObjectTable& table) {
        std::vector<std::uint8_t> header(kObjectHeaderSizeFormat5);
        RecordTransfer head;
        head.mode = TransferMode::Write;
        head.output = header.data();
        head.length = header.size();
        // A failed header returns 13 before the first chunk is written, so the stream holds
        // nothing of this object.
        if (transferObjectHeader(head, *object) != 0) {
            return 13;
        }
        std::vector<std::uint8_t> parents;
        for (GObj* parent : listPointers<GObj>(object->parents)) {
            std::uint8_t number[4];
            // Parents go out as four-byte numbers from the table, in list order. Two parents take
            // 8 bytes, and the bytes do not depend on where the objects lie in memory.
            storeU32(number, table.numberOf(parent));
            parents.insert(parents.end(), number, number + 4);
        }
        const KindClass& kc = kindClass(object->kind);
        const std::vector<std::uint8_t> position = transferred(object, kc.transferPosition);
        const std::vector<std::uint8_t> data = transferred(object, kc.streamData);
        VqdErrTag code =
            streamWriteChunk(ref, static_cast<std::uint32_t>(header.size()), 2000, header.data());
        // Each later chunk is written only while the code is 0, so the first error is the one
        // returned. An empty part still gets its chunk, with length 0.
        if (code == 0) {
            code = streamWriteChunk(ref, static_cast<std::uint32_t>(parents.size()), 2001,
                                    parents.data());
        }
        if (code == 0) {
            code = streamWriteChunk(ref, static_cast<std::uint32_t>(position.size()), 2002,
                                    position.data());
        }
        if (code == 0) {
            code =
                streamWriteChunk(ref, static_cast<std::uint32_t>(data.size()), 2003, data.data());
        }
        return code != 0 ? code : streamWriteChunk(ref, 0, 2007, nullptr);
    }

    // What a kind's record routine writes for the object (nothing without one).
    static std::vector<std::uint8_t> transferred(GObj* object,
                                                 int (*routine)(RecordTransfer&, GObj*)) {
        if (routine == nullptr) {
            return {};
        }
        // The first pass only measures, so that the second has a buffer of the right size. A
        // failure in either pass gives an empty result, the same as a kind without a routine.
        RecordTransfer measure;
        measure.mode = TransferMode::Measure;
        if (routine(measure, object) != 0) {
            return {};
        }
        std::vector<std::uint8_t> bytes(measure.length);
        RecordTransfer write;
        write.mode = TransferMode::Write;
        write.output = bytes.data();
        write.length = bytes.size();
        if (!bytes.empty() && routine(write, object) != 0) {
            return {};
        }
        // The write pass may change the length, so the buffer is cut to what it reports.
        bytes.resize(write.length);
        return bytes;
    }
};

class UndoTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        installUndoServices();
        SketchRecordServices records = sketchRecordServices();
        // Only the object writer is replaced; the other services keep the values just read.
        records.writeObject = SavedObjectRecords::write;
        setSketchRecordServices(records);
        sketch = newSketch(nullptr);
        ASSERT_NE(sketch, nullptr);
        setCurrentSketch(sketch);
    }
    void TearDown() override {
        // The sketch goes first, while the command state and the engine it was made under still
        // exist.
        freeSketch(sketch);
        resetCommandsState();
        EngineTest::TearDown();
    }

    // The object records of the page as it would be saved (the selection
    // and the sketch's own records are left out: replay changes the
    // selection on purpose).
    std::string savedPage() const { return savedObjectRecords(sketch); }

    // The qualified name reaches the free function; unqualified, it would find this member.
    std::string writtenPage() const { return testing::writtenPage(sketch); }

    int undoCount() const {
        int count = 0;
        // Counting starts at the current record and goes towards older ones, so records newer than
        // the current one are not counted.
        for (UndoRecord* r = currentUndoRecord(sketch); r; r = olderUndoRecord(r)) {
            ++count;
        }
        return count;
    }

    Sketch* sketch = nullptr;
};

}  // namespace trellion::testing
