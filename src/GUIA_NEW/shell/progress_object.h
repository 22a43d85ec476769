// A progress bar of a form, as an object the library can drive by member
// name: Value (set by name, the bar repaints at once), Min, Max, Visible.
#pragma once

#include <QPointer>
#include <QProgressBar>

#include "com/object.h"

namespace shell {

class ProgressBarObject : public com::Object {
public:
    static com::Ref<ProgressBarObject> Wrap(QProgressBar* bar);

    std::string_view ClassName() const override { return "ProgressBar"; }

    // A value outside Min .. Max raises 380, as the control did. Once the bar
    // is gone, reads give 0 and writes are ignored.
    double get_Value();
    void put_Value(double value);
    double get_Min();
    void put_Min(double value);
    double get_Max();
    void put_Max(double value);
    bool get_Visible();
    void put_Visible(bool value);

    QProgressBar* bar() const { return bar_; }

protected:
    const com::DispatchTable* Table() const override;

private:
    explicit ProgressBarObject(QProgressBar* bar) : bar_(bar) {}
    QPointer<QProgressBar> bar_;
};

}  // namespace shell
