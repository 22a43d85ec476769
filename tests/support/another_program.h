// Another program on a database file, in a process of its own: the tests of
// what this program's locks keep another program from doing, and of the
// files another account's program leaves beside the database.
//
// The process is forked when the object is made, which must be before this
// one has anything of the file open: a process forked later would inherit
// SQLite's knowledge of this one's handles and locks and take them for its
// own (SQLite then answers for its own bookkeeping, not for the file). It
// runs as the account this process had when the object was made (root's,
// while a testsupport::UnwritableFolder made later makes this one act as
// another account), or, made AsNobody by root, as the account root's
// UnwritableFolder acts as: SQLite run by root gives the log's files it
// opens to the database file's owner. It ends when the object does.
#pragma once

#include <pwd.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace testsupport {

class AnotherProgram {
public:
    // What a statement gave: SQLite's result code and the first column of
    // its first row ("" when it gave none).
    struct Answer {
        int rc = -1;
        std::string text;
    };

    enum Account { AsThisOne, AsNobody };

    explicit AnotherProgram(std::string path, Account account = AsThisOne) : path_(std::move(path)) {
        int ask[2], answer[2];
        EXPECT_EQ(::pipe(ask), 0);
        EXPECT_EQ(::pipe(answer), 0);
        pid_ = ::fork();
        EXPECT_GE(pid_, 0);
        if (pid_ == 0) {
            if (account == AsNobody && ::geteuid() == 0) {
                const struct passwd* nobody = ::getpwnam("nobody");
                if (::setgid(nobody ? nobody->pw_gid : 65534) != 0 || ::setuid(nobody ? nobody->pw_uid : 65534) != 0)
                    ::_exit(3);
            }
            ::close(ask[1]);
            ::close(answer[0]);
            Serve(ask[0], answer[1]);
            ::_exit(0);
        }
        ::close(ask[0]);
        ::close(answer[1]);
        ask_ = ask[1];
        answer_ = answer[0];
    }
    ~AnotherProgram() {
        ::close(ask_);  // the other program ends when nothing more is asked
        int status = 0;
        ::waitpid(pid_, &status, 0);
        ::close(answer_);
    }
    AnotherProgram(const AnotherProgram&) = delete;
    AnotherProgram& operator=(const AnotherProgram&) = delete;

    // Opens the file, runs `sql` and closes it again.
    Answer Run(const std::string& sql) { return Ask('r', sql); }
    // Opens the file and runs `sql`, keeping the file open (and whatever
    // lock `sql` took) until Close.
    Answer Open(const std::string& sql) { return Ask('o', sql); }
    void Close() { Ask('c', ""); }

private:
    Answer Ask(char what, const std::string& sql) {
        const uint32_t size = static_cast<uint32_t>(sql.size());
        Answer a;
        if (!WriteAll(ask_, &what, 1) || !WriteAll(ask_, &size, sizeof size) || !WriteAll(ask_, sql.data(), size) ||
            !ReadAll(answer_, &a.rc, sizeof a.rc))
            return {-1, "the other program does not answer"};
        uint32_t length = 0;
        if (!ReadAll(answer_, &length, sizeof length)) return {-1, "the other program does not answer"};
        a.text.resize(length);
        if (!ReadAll(answer_, a.text.data(), length)) return {-1, "the other program does not answer"};
        return a;
    }

    void Serve(int ask, int answer) {
        sqlite3* kept = nullptr;
        for (;;) {
            char what = 0;
            uint32_t size = 0;
            if (!ReadAll(ask, &what, 1) || !ReadAll(ask, &size, sizeof size)) break;
            std::string sql(size, '\0');
            if (!ReadAll(ask, sql.data(), size)) break;
            Answer a{SQLITE_OK, {}};
            if (what == 'c') {
                sqlite3_close(kept);
                kept = nullptr;
            } else {
                sqlite3* db = nullptr;
                a.rc = sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
                if (a.rc == SQLITE_OK) a = Step(db, sql);
                if (what == 'o' && !kept) kept = db;
                else sqlite3_close(db);
            }
            const uint32_t length = static_cast<uint32_t>(a.text.size());
            if (!WriteAll(answer, &a.rc, sizeof a.rc) || !WriteAll(answer, &length, sizeof length) ||
                !WriteAll(answer, a.text.data(), length))
                break;
        }
        sqlite3_close(kept);
    }
    // Runs every statement of `sql`, the first row of each read; the answer
    // of the first that fails, else of the last.
    static Answer Step(sqlite3* db, const std::string& sql) {
        Answer a{SQLITE_OK, {}};
        const char* pos = sql.c_str();
        while (*pos) {
            sqlite3_stmt* st = nullptr;
            const char* tail = nullptr;
            a.rc = sqlite3_prepare_v2(db, pos, -1, &st, &tail);
            if (a.rc != SQLITE_OK) return a;
            pos = tail;
            if (!st) continue;
            a.rc = sqlite3_step(st);
            a.text.clear();
            if (a.rc == SQLITE_ROW) {
                const unsigned char* t = sqlite3_column_text(st, 0);
                if (t) a.text = reinterpret_cast<const char*>(t);
                while ((a.rc = sqlite3_step(st)) == SQLITE_ROW) {
                }
            }
            sqlite3_finalize(st);
            if (a.rc != SQLITE_DONE) return a;
            a.rc = SQLITE_OK;
        }
        return a;
    }
    static bool WriteAll(int fd, const void* data, size_t n) {
        const char* p = static_cast<const char*>(data);
        while (n > 0) {
            const ssize_t w = ::write(fd, p, n);
            if (w <= 0) return false;
            p += w;
            n -= static_cast<size_t>(w);
        }
        return true;
    }
    static bool ReadAll(int fd, void* data, size_t n) {
        char* p = static_cast<char*>(data);
        while (n > 0) {
            const ssize_t r = ::read(fd, p, n);
            if (r <= 0) return false;
            p += r;
            n -= static_cast<size_t>(r);
        }
        return true;
    }

    std::string path_;
    pid_t pid_ = -1;
    int ask_ = -1, answer_ = -1;
};

}  // namespace testsupport
