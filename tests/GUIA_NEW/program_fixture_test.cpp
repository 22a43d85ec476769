// Named, the one way the window tests reach a control: the control of that
// name and type, or a failure that names what is missing or wrong.
#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

#include "program_fixture.h"

namespace {

std::string FailureOf(const std::function<void()>& reach) {
    try {
        reach();
    } catch (const std::logic_error& e) {
        return e.what();
    }
    return "";
}

}  // namespace

TEST(NamedTest, FindsTheControlOrSaysWhatIsWrong) {
    EnsureApp();
    QWidget form;
    form.setObjectName(QStringLiteral("frmTeste"));
    auto* box = new QLineEdit(&form);
    box->setObjectName(QStringLiteral("txtNome"));
    EXPECT_EQ(Named<QLineEdit>(&form, "txtNome"), box);
    EXPECT_EQ(Named(&form, "txtNome"), box);
    const struct {
        std::function<void()> reach;
        const char* failure;
    } cases[] = {
        {[&] { Named<QLineEdit>(&form, "txtMorada"); }, "no control \"txtMorada\" in QWidget frmTeste"},
        {[&] { Named<QComboBox>(&form, "txtNome"); },
         "the control \"txtNome\" of QWidget frmTeste is a QLineEdit, not a QComboBox"},
        {[&] { Named<QLineEdit>(nullptr, "txtNome"); }, "no control \"txtNome\" in no window"},
    };
    for (const auto& c : cases) EXPECT_EQ(FailureOf(c.reach), c.failure);
}
