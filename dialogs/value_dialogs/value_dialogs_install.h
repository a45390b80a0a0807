// The engine's value dialogs as the program runs them: the calculator, the
// Parameter dialog for New Parameter, the plot dialogs, and the Add, Remove
// and Plot Table Data dialogs.
#pragma once

#include "compute/calculator/calc_commands.h"
#include "compute/coordinates/graph_dialogs.h"
#include "compute/tables/table_dialogs.h"

namespace trellion {

class QtCalculatorDialogs final : public CalculatorDialogs {
  public:
    bool runCalculator(int titleItem) override;
    bool enterParameterValue(ParameterEntry& entry) override;
};

class QtGraphDialogs final : public GraphDialogs {
  public:
    void plotPoints(PlotPointsRecord& record, const PlotPointsApply& apply) override;
    bool plotValue(PlotValueRecord& record) override;
    bool plotCurve(PlotCurveRecord& record) override;
};

class QtTableDialogs final : public TableDialogs {
  public:
    bool addTableData(TableAddRecord& record) override;
    bool removeTableData(TableRemoveRecord& record) override;
    bool plotTableData(PlotTableRecord& record) override;
};

// Installs them and the table commands' handlers; removes them again.
void installValueDialogs();
void removeValueDialogs();

}  // namespace trellion
