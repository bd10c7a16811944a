// Options > "Convergence target...": the target the Diagnostics page judges its results by.
#include <QSettings>
#include <algorithm>

#include "report/target_columns.h"
#include "ui/convergence_target_dialog.h"
#include "ui/details_page.h"
#include "ui/diagnostics_page.h"
#include "ui/dialogs.h"
#include "ui/plotwin2.h"
#include "ui/window_settings.h"

namespace varno {

std::shared_ptr<const std::vector<TargetColumn>> TForm3::offeredTargetColumns(
    const std::shared_ptr<const SampleTable>& table, RowRange rows) {
  // the list of tens of thousands of names is made once for a table, its rows and their reading,
  // not at every opening of the dialog
  const TableLayout layout{state.kind(), state.populationCount, state.factorCount, state.hasInteraction};
  OfferedColumns& offered = offeredColumns_;
  if (!offered.columns || offered.table.lock() != table || offered.tableRows != table->rowCount() ||
      offered.layout != layout || offered.rows != rows) {
    offered.columns = std::make_shared<const std::vector<TargetColumn>>(targetColumns(*table, layout, rows));
    offered.table = table;
    offered.tableRows = table->rowCount();
    offered.layout = layout;
    offered.rows = rows;
  }
  return offered.columns;
}

void TForm3::convergenceTargetClick() {
  TargetOffer offer;
  offer.target = diagnostics_->convergenceTarget();
  if (state.open()) {
    offer.chains = std::max(1, state.chainCount());
    // the retained rows tell the counter of a file that does not place it
    const auto& table = *state.firstTable();
    RowRange rows{0, table.rowCount()};
    if (burnRange_.valid()) {
      const auto chains = retainedChains(*burnRange_.burnIn, *burnRange_.burnOut);
      if (!chains.empty()) rows = chains.front().rows;
    }
    offer.columns = offeredTargetColumns(state.firstTable(), rows);
  }
  const auto chosen = dialogs_.chooseConvergenceTarget(this, offer);
  if (!chosen) return;
  diagnostics_->setConvergenceTarget(*chosen);
  details_->convergenceTargetChanged();
  if (settings_) rememberConvergenceTarget(*settings_, *chosen);
}

}  // namespace varno
