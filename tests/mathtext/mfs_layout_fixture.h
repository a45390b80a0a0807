// The formatted-text layout tests' port: at a pixel size px every font has
// ascent 4px/5, descent px/4 and advance px/2; text is 12 px unless a style
// says otherwise.
#pragma once

#include "mathtext/tree/text_style.h"
#include "mfs_markup_fixture.h"
#include "support/fake_metrics_port.h"

namespace trellion::testing {

class MfsLayoutTest : public FakeMetricsTest {
  protected:
    void SetUp() override {
        FakeMetricsTest::SetUp();
        port.metricsOf = [](const MfsTextStyle& style) {
            const int px = styleFontSize(style) == 0 ? 12 : styleFontSize(style);
            return FakeFontMetrics{px * 4 / 5, px / 4, px / 2};
        };
        context.style.size = 12;
    }
    DrawContext context;
};

}  // namespace trellion::testing
