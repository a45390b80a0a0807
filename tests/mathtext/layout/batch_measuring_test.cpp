// Texts laid out inside a batch share one measuring port and one port
// drawing; outside one, each layout opens and closes its own.
#include <gtest/gtest.h>

#include "mathtext/layout/batch_measuring.h"
#include "mathtext/layout/mfs_layout.h"
#include "mathtext/tree/mfs_text_run.h"
#include "mathtext/tree/mfs_tree.h"
#include "support/fake_metrics_port.h"

namespace trellion::testing {
namespace {

// Hands out a stand-in port and counts what is opened.
class CountingPort : public FakeMetricsPort {
  public:
    // The port is just the address of some storage. The tests compare it and pass it on, so
    // nothing may use it as a real DrawPort.
    CountingPort() { measuringPort = reinterpret_cast<DrawPort*>(&storage); }
    // Counts the call and leaves the choice of port to the base class; the two overrides below
    // only count.
    DrawPort* acquireMeasuringPort(DrawPort* port) override {
        ++acquired;
        return FakeMetricsPort::acquireMeasuringPort(port);
    }
    void releaseMeasuringPort(DrawPort*) override { ++released; }
    void beginPortDrawing(DrawPort*) override { ++drawings; }
    DrawPort* own() { return measuringPort; }
    int acquired = 0;
    int released = 0;
    int drawings = 0;

  private:
    alignas(16) unsigned char storage[16] = {};
};

class BatchMeasuringTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        port.install();
    }
    // The trees are freed while the engine is still set up, before the base class takes it down.
    void TearDown() override {
        for (MfsNode* text : texts) {
            freeMfsTree(text);
        }
        EngineTest::TearDown();
    }
    // Keeps every text in order of creation, so texts[0] is the first one laid out, and TearDown
    // can free them all.
    MfsNode* text(std::u16string_view content) {
        texts.push_back(newMfsText(content));
        return texts.back();
    }
    CountingPort port;
    std::vector<MfsNode*> texts;
};

TEST_F(BatchMeasuringTest, TextsLaidOutInABatchShareOnePortDrawing) {
    {
        BatchMeasuring batch;
        DrawContext context;
        context.port = batchMeasuringPort();
        ASSERT_EQ(context.port, port.own());
        layoutMfsTree(context, text(u"ab"));
        {
            // The nested batch joins the outer one: it sees the same port, and its end releases
            // nothing.
            BatchMeasuring nested;
            EXPECT_EQ(batchMeasuringPort(), context.port);
            layoutMfsTree(context, text(u"abc"));
        }
        layoutMfsTree(context, text(u"abcd"));
        EXPECT_EQ(port.acquired, 1);
        EXPECT_EQ(port.drawings, 1);
        EXPECT_EQ(port.released, 0);
    }
    // Only the end of the outer batch gives the port back.
    EXPECT_EQ(port.released, 1);
    EXPECT_EQ(batchMeasuringPort(), nullptr);
    const int advance = port.metrics.advance;
    EXPECT_EQ(texts[0]->width, 2 * advance);
    EXPECT_EQ(texts[1]->width, 3 * advance);
    EXPECT_EQ(texts[2]->width, 4 * advance);

    DrawContext context;
    // No batch is open now, so batchMeasuringPort would give null and the port is named directly.
    context.port = port.own();
    layoutMfsTree(context, text(u"a"));
    layoutMfsTree(context, text(u"b"));
    // One drawing for the whole batch, then one for each of the two texts outside it.
    EXPECT_EQ(port.drawings, 3);
}

}  // namespace
}  // namespace trellion::testing
