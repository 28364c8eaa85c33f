#pragma once
// What the engine's screen tests share: the application object, a watcher
// that answers every modal dialog (recording its texts), a target database
// file made from the schema fixture, a Firebird source file with numbered
// rows, and an ini pointing at the target.

#include "foundation/DovSqlScript.h"
#include "platform/SqlExpr.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace EngineTest {

inline QApplication& App() {
    static int argc = 1;
    static char name[] = "engine_test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Answers each modal dialog as soon as it shows: with "No"/Esc, or with the
// button whose text is given. Keeps the texts of the dialogs' labels.
class ModalWatcher {
public:
    ModalWatcher() {
        App();
        FTimer.setInterval(5);
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Check(); });
        FTimer.start();
    }
    std::vector<std::string> Texts;
    // Dialogs that are not answered (the test drives them itself).
    std::vector<std::string> Ignore;

    bool Saw(const std::string& part) const {
        for (const auto& t : Texts) {
            if (t.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    std::string All() const {
        std::string all;
        for (const auto& t : Texts) {
            all += t + " | ";
        }
        return all;
    }

private:
    void Check() {
        QWidget* modal = QApplication::activeModalWidget();
        auto* dialog = qobject_cast<QDialog*>(modal);
        if (!dialog || !dialog->isVisible()) {
            return;
        }
        std::string name = dialog->objectName().toStdString();
        for (const auto& ignored : Ignore) {
            if (name == ignored) {
                return;
            }
        }
        std::string text;
        if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
            text = box->text().toStdString();
        } else {
            for (QLabel* label : dialog->findChildren<QLabel*>()) {
                if (!label->text().isEmpty()) {
                    text += label->text().toStdString() + "\n";
                }
            }
        }
        Texts.push_back(text);
        dialog->reject();
    }
    QTimer FTimer;
};

// Runs the statements on a new database file made from the schema fixture.
inline void CreateTarget(const std::string& path, const std::string& extraDdl) {
    TSQLConnection connection;
    connection.Params().SetValue("DataBase", path);
    connection.Params().SetValue("User_Name", "SYSDBA");
    connection.Params().SetValue("Password", "masterkey");
    DovSqlScript::CreateDatabaseFromScript(connection, path, TestSupport::FixturePath("vorn_schema.sql").string());
    if (!extraDdl.empty()) {
        DovSqlScript::RunScript(connection, extraDdl);
    }
    connection.Close();
}

// A source file with ORIGEM (ID, NOME): rows 1..count, NOME "NOME <id>",
// and "FALHA" for the ids in failing.
inline void CreateSource(const std::string& path, int count, const std::vector<int>& failing = {}) {
    TSQLConnection connection;
    connection.Params().SetValue("DataBase", path);
    connection.Params().SetValue("User_Name", "SYSDBA");
    connection.Params().SetValue("Password", "masterkey");
    connection.CreateDatabase("UTF8");
    connection.ExecuteDirect("CREATE TABLE ORIGEM (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(60))");
    connection.ExecuteDirect(
        "EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN WHILE (i <= " + std::to_string(count) +
        ") DO BEGIN INSERT INTO ORIGEM (ID, NOME) VALUES (:i, 'NOME ' || :i); i = i + 1; END END");
    for (int id : failing) {
        connection.ExecuteDirect("UPDATE ORIGEM SET NOME = 'FALHA' WHERE ID = " + std::to_string(id));
    }
    connection.Close();
}

inline void WriteIni(const std::string& path, const std::string& database) {
    std::ofstream ini(path, std::ios::binary);
    ini << "[Dados]\r\nDatabase=" << database << "\r\nUserName=sysdba\r\nPassword=pinecrest\r\n";
}

inline std::unique_ptr<TSQLConnection> OpenConnection(const std::string& path) {
    auto connection = std::make_unique<TSQLConnection>();
    connection->Params().SetValue("DataBase", path);
    connection->Params().SetValue("User_Name", "SYSDBA");
    connection->Params().SetValue("Password", "masterkey");
    connection->Open();
    return connection;
}

inline int Count(TSQLConnection& connection, const std::string& sql) {
    TSQLQuery query(&connection);
    query.SQL().SetText(sql);
    query.Open();
    return query.Fields(0).AsInteger();
}

// Keeps the current folder in a temporary one (the logs go there).
class InTempDir {
public:
    InTempDir() : FOld(std::filesystem::current_path()) { std::filesystem::current_path(Dir.Path()); }
    ~InTempDir() { std::filesystem::current_path(FOld); }
    TestSupport::TempDir Dir;

private:
    std::filesystem::path FOld;
};

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace EngineTest
