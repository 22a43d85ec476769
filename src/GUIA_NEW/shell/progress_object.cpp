/*
 * Wraps a form's QProgressBar as a com::Object whose Value, Min, Max and Visible properties are
 * reached by name through a dispatch table. Each accessor checks the guarded pointer first, so
 * reads give 0 or false and writes do nothing once the bar is destroyed. Values arrive as doubles
 * and are rounded to the nearest int before they reach the bar.
 */
#include "shell/progress_object.h"

#include <cmath>

namespace shell {

com::Ref<ProgressBarObject> ProgressBarObject::Wrap(QProgressBar* bar) {
    return com::Ref<ProgressBarObject>(new ProgressBarObject(bar));
}

double ProgressBarObject::get_Value() { return bar_ ? bar_->value() : 0; }

void ProgressBarObject::put_Value(double value) {
    if (!bar_) return;
    // The check uses the value before rounding: with Min 0 and Max 100, 100.4 raises 380 even
    // though it would round to 100.
    if (value < bar_->minimum() || value > bar_->maximum()) com::Raise(380, "Valor de propriedade inválido.");
    bar_->setValue(static_cast<int>(std::lround(value)));
    // repaint() paints at once instead of scheduling an update, so the new value shows even while
    // the caller keeps the event loop busy.
    bar_->repaint();
}

double ProgressBarObject::get_Min() { return bar_ ? bar_->minimum() : 0; }

void ProgressBarObject::put_Min(double value) {
    if (bar_) bar_->setMinimum(static_cast<int>(std::lround(value)));
}

double ProgressBarObject::get_Max() { return bar_ ? bar_->maximum() : 0; }

void ProgressBarObject::put_Max(double value) {
    if (bar_) bar_->setMaximum(static_cast<int>(std::lround(value)));
}

// isHidden() reflects only the bar's own flag, so this reads true even while the bar's window is
// not shown.
bool ProgressBarObject::get_Visible() { return bar_ && !bar_->isHidden(); }

void ProgressBarObject::put_Visible(bool value) {
    if (bar_) bar_->setVisible(value);
}

const com::DispatchTable* ProgressBarObject::Table() const {
    // A function-local static is built on the first call and then shared by every wrapper.
    static const com::DispatchTable table = com::DispatchBuilder<ProgressBarObject>()
                                                .prop("Value", &ProgressBarObject::get_Value, &ProgressBarObject::put_Value)
                                                .prop("Min", &ProgressBarObject::get_Min, &ProgressBarObject::put_Min)
                                                .prop("Max", &ProgressBarObject::get_Max, &ProgressBarObject::put_Max)
                                                .prop("Visible", &ProgressBarObject::get_Visible,
                                                      &ProgressBarObject::put_Visible)
                                                .build();
    return &table;
}

}  // namespace shell
