// The fixture of the tests of a database the program cannot use (a file of
// an earlier version, a folder this account cannot write): what every list
// and every command must then say, with the cause the data layer gives, and
// the loops that check it.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

#include "../customers/lists_fixture.h"
#include "test_support.h"

// Messages as one text, for comparing and for showing what differs.
std::string Texts(const QStringList& messages);

class UnusableDatabaseTest : public ListsTest {
protected:
    // A list opened from the menu, its grid, and the message that tells
    // that it could not be read.
    struct List {
        const char* menu;
        const char* form;
        const char* grid;
        QString said;
    };
    // A command, the messages it shows, and a window that must not open.
    struct Command {
        const char* what;
        std::function<void()> command;
        QStringList said;
        const char* form;  // nullptr: none
    };

    // The customer list, the guide list and the report, each telling that
    // it could not be read, that this does not mean that there are no
    // records, and `cause`.
    static std::vector<List> ListsNotRead(const QString& cause);
    // Opens each list from the menu: its message is told once, and it shows
    // an empty grid; `then` checks what the test checks more of that list.
    void openEachList(const std::vector<List>& lists,
                      const std::function<void(const List&, shell::QuillarForm*)>& then = {});

    // "Nova Doro", the settings, a new customer's save, the compaction, the
    // backup (to a file in `elsewhere`) and the import (of an earlier
    // version's file copied to `elsewhere`), each naming `cause`.
    std::vector<Command> commandsNamingTheCause(const QString& cause, const testsupport::TempDir& elsewhere);
    // Runs each command: it shows its messages, and its window neither
    // opens (seen, and closed, while it is shown) nor stays loaded.
    void runEach(const std::vector<Command>& commands);

    // The texts of the messages shown so far, and forgets them.
    QStringList takeMessages();
};
