// A Solution database file migrated end to end: the driver asks for the
// file, connects it as a Firebird source and offers "1-Clientes"; the
// conversion screen runs the clients routine over the sample rows into a
// real target, and the rows written are checked column by column.
#include "converter/sources/files/UDriverSolution.h"

#include "converter/engine/UDataModule.h"
#include "converter/engine/UParametrosVdr.h"
#include "converter/engine/UTelaConversao.h"
#include "converter/sources/files/UCredenciaisFirebird.h"
#include "foundation/DovSqlScript.h"
#include "platform/IniFile.h"
#include "platform/SqlExpr.h"
#include "tests/converter/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

using namespace EngineTest;

namespace {

// The sample rows, made by the project's own script runner.
void CriaOrigem(const std::string& caminho) {
    TSQLConnection conexao;
    conexao.Params().SetValue("DataBase", caminho);
    conexao.Params().SetValue("User_Name", "SYSDBA");
    conexao.CreateDatabase("UTF8");
    DovSqlScript::RunScriptFile(conexao, TestSupport::FixturePath("solution_source.sql").string());
    conexao.Close();
}

// Answers the next open-file dialog with the file, noting its title.
class RespondeArquivo {
public:
    explicit RespondeArquivo(std::string arquivo) : FArquivo(std::move(arquivo)) {
        FTimer.setInterval(5);
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            auto* dialogo = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (dialogo == nullptr || !dialogo->isVisible()) {
                return;
            }
            Titulo = dialogo->windowTitle().toStdString();
            dialogo->selectFile(QString::fromStdString(FArquivo));
            QMetaObject::invokeMethod(dialogo, "accept");
            FTimer.stop();
        });
        FTimer.start();
    }
    std::string Titulo;

private:
    std::string FArquivo;
    QTimer FTimer;
};

class DriverSolutionTest : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        UParametrosVdr::Reinicia();
        Destino = Tmp.Dir.File("vorn.fdb");
        Origem = Tmp.Dir.File("solution.fdb");
        CreateTarget(Destino, "");
        CriaOrigem(Origem);
        WriteIni(Tmp.Dir.File("veredor.ini"), Destino);
        DM = std::make_unique<TMainDM>(Tmp.Dir.File("veredor"), Tmp.Dir.File("nenhum.ini"));
        ASSERT_TRUE(DM->DstConnection()->Connected());
        Drivers().Registra("Solution", ClasseDriver<TDriverSolution>());
        {
            RespondeArquivo resposta(Origem);
            Drivers().Ativa(Drivers().GetClasse(0));
            Titulo = resposta.Titulo;
        }
        Leitura = OpenConnection(Destino);
    }
    void TearDown() override {
        Leitura.reset();
        Drivers().Limpa();
        DM.reset();
    }

    // Runs the import on the conversion screen; the error list it shows.
    std::string Importa() {
        ModalWatcher watcher;
        watcher.Ignore = {"FTelaConversao"};
        TFTelaConversao tela;
        std::string erros;
        QTimer::singleShot(0, &tela, [&] {
            tela.BTAbrirClick();
            Registros = tela.Label1->text().toStdString();
            tela.BTImportarClick();
            erros = tela.MError->toPlainText().toStdString();
            static_cast<QDialog&>(tela).done(QDialog::Rejected);
        });
        tela.Executar(DriverAtual->Implementacoes.front().get());
        Mensagens = watcher.All();
        return erros;
    }

    std::string Coluna(const std::string& coluna, int id, const std::string& tabela = "TGerPessoa",
                       const std::string& chave = "IdPessoa") {
        TSQLQuery q(Leitura.get());
        q.SQL().SetText("SELECT " + coluna + " FROM " + tabela + " WHERE " + chave + " = :Id");
        q.ParamByName("Id").SetAsInteger(id);
        q.Open();
        return q.IsEmpty() ? "<nenhuma linha>" : q.Fields(0).AsString();
    }
    int Conta(const std::string& sql) { return Count(*Leitura, sql); }

    InTempDir Tmp;
    std::string Destino;
    std::string Origem;
    std::string Titulo;
    std::string Registros;
    std::string Mensagens;
    std::unique_ptr<TMainDM> DM;
    std::unique_ptr<TSQLConnection> Leitura;
};

std::vector<std::string> Linhas(const std::string& texto) {
    std::vector<std::string> linhas;
    size_t inicio = 0;
    while (inicio < texto.size()) {
        size_t fim = texto.find('\n', inicio);
        std::string linha = texto.substr(inicio, fim == std::string::npos ? std::string::npos : fim - inicio);
        if (linha.rfind("Cliente: ", 0) == 0) {
            linhas.push_back(linha);
        }
        if (fim == std::string::npos) {
            break;
        }
        inicio = fim + 1;
    }
    return linhas;
}

}  // namespace

TEST_F(DriverSolutionTest, ChoosingTheDriverAsksForTheFileAndOffersTheClients) {
    EXPECT_EQ(Titulo, "Abrir banco de Origem");
    ASSERT_EQ(DriverAtual->Implementacoes.size(), 1u);
    TImplementacao& clientes = *DriverAtual->Implementacoes.front();
    EXPECT_EQ(clientes.Nome, "Clientes");
    EXPECT_EQ(clientes.SQL, TDriverSolution::SQLClientes);
    EXPECT_EQ(DriverAtual->GetNome(), "Solution");
}

TEST_F(DriverSolutionTest, ImportsTheSampleClients) {
    std::string erros = Importa();
    EXPECT_EQ(Registros, "Registros 000030");
    std::vector<std::string> recusados = Linhas(erros);
    int gravados = Conta("SELECT COUNT(*) FROM TGerPessoa");
    EXPECT_EQ(gravados + int(recusados.size()), 30) << erros;

    // The repeated documents are refused, each once, with the routine's
    // prefix and the source key.
    ASSERT_EQ(recusados.size(), 2u) << erros;
    EXPECT_EQ(recusados[0].rfind("Cliente: 7 Mensagem: Cliente já cadastrado !!!", 0), 0u) << recusados[0];
    EXPECT_EQ(recusados[1].rfind("Cliente: 24 Mensagem: Cliente já cadastrado !!!", 0), 0u) << recusados[1];
    EXPECT_EQ(Coluna("Nome", 7), "<nenhuma linha>");
    EXPECT_EQ(Coluna("IdCliente", 7, "TRecClienteEndereco", "IdCliente"), "<nenhuma linha>");
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TRecClienteEmpresa"), gravados);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TRecClienteEndereco"), gravados);
    EXPECT_TRUE(Mensagens.find("Houve erro na importação") != std::string::npos) << Mensagens;

    struct Esperado {
        int id;
        const char* coluna;
        const char* valor;
    };
    const Esperado casos[] = {
        // A plain client: names without accents, digits of the documents
        // and phones, the RG in RGIE, the city by its IBGE code.
        {1, "Nome", "JOSE DA SILVA"},
        {1, "Fantasia", "ZE DO ACOUGUE"},
        {1, "Pessoa", "F"},
        {1, "CPFCNPJ", "52998224725"},
        {1, "RGIE", "123456789"},
        {1, "OrgaoExpedidor", ""},
        {1, "indIEDest", "9"},
        {1, "Endereco", "RUA SAO JOAO"},
        {1, "Numero", "123"},
        {1, "Bairro", "CENTRO SUL"},
        {1, "Complemento", "APTO 2"},
        {1, "CEP", "78005000"},
        {1, "IdCidade", "3998"},
        {1, "Fone", "65999990001"},
        {1, "Celular", "65988880001"},
        {1, "Ativo", "S"},
        {1, "Cliente", "S"},
        {1, "Usuario", "IMPORTACAO"},
        // The state registration only decides the contributor kind.
        {2, "CPFCNPJ", "11222333000181"},
        {2, "Pessoa", "F"},
        {2, "indIEDest", "1"},
        {2, "RGIE", ""},
        {3, "indIEDest", "2"},
        {4, "indIEDest", "9"},
        {23, "indIEDest", "2"},
        // Only a CPF: no document.
        {5, "CPFCNPJ", ""},
        {5, "Nome", "MARIA APARECIDA"},
        // Quotes and semicolons are plain text.
        {6, "Nome", "PEDRO D'AVILA; O'BRIEN"},
        {6, "Fantasia", "BAR  DO PEDRO ; FILIAL"},  // the builder writes double quotes as blanks
        {6, "Numero", "45; fundos"},
        {6, "Bairro", "BAIRRO 'NOVO'"},
        // Nothing at all.
        {8, "Nome", "NAO IDENTIFICADO"},
        {8, "IdCidade", ""},
        {18, "Nome", "NAO IDENTIFICADO"},
        {22, "Nome", "NAO IDENTIFICADO"},
        // Cut to the columns.
        {9, "Nome", "COMERCIAL DE MATERIAIS DE CONSTRUCAO E ACABAMENTOS FINOS IRMAOS ALBUQUERQUE DE SOUZA E FIGUEIREDO LI"},
        {9, "Numero", "1234567890"},
        {9, "RGIE", "12345678901234567890"},
        // Characters outside Windows-1252 become blanks in the names (and
        // leading ones go with the trimming).
        {10, "Nome", "UKASZ WOJCIK"},
        {10, "Fantasia", "CAFE    OD"},
        {10, "Bairro", " RODMIE CIE"},
        {11, "Numero", "12?"},  // stored in Windows-1252, as the ERP holds text
        // Cities the target does not have.
        {15, "IdCidade", ""},
        {16, "IdCidade", ""},
        {17, "IdCidade", ""},
        // Documents: digits only, cut to the column.
        {19, "CPFCNPJ", ""},
        {20, "CPFCNPJ", "12345678901234567890"},
        // Control characters: tabs become blanks, line breaks stay.
        {21, "Nome", "ANA LUCIA"},
        {23, "Fone", "6533210000"},
        {23, "Celular", "65991112222"},
        {28, "RGIE", "12345678"},
    };
    for (const Esperado& e : casos) {
        EXPECT_EQ(Coluna(e.coluna, e.id), e.valor) << "cliente " << e.id << ", " << e.coluna;
    }
    EXPECT_EQ(Coluna("Endereco", 1, "TRecClienteEndereco", "IdCliente"), "RUA SAO JOAO");
    EXPECT_EQ(Coluna("CEP", 1, "TRecClienteEndereco", "IdCliente"), "78.005-000");
    EXPECT_EQ(Coluna("Numero", 8, "TRecClienteEndereco", "IdCliente"), "S/N");
}

TEST_F(DriverSolutionTest, SourceCredentialsAreSettings) {
    TIniFile ini(Tmp.Dir.File("credenciais.ini"));
    TCredenciaisFirebird padrao = UCredenciaisFirebird::Le(nullptr);
    EXPECT_EQ(padrao.Usuario, "SYSDBA");
    EXPECT_EQ(padrao.Senha, "pinecrest");
    ini.WriteString("Conversao", "UsuarioOrigem", "LEITOR");
    ini.WriteString("Conversao", "SenhaOrigem", "outra");
    TCredenciaisFirebird lidas = UCredenciaisFirebird::Le(&ini);
    EXPECT_EQ(lidas.Usuario, "LEITOR");
    EXPECT_EQ(lidas.Senha, "outra");
}
