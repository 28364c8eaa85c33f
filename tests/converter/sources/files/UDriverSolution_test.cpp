// A Solution database file migrated end to end without a window: the
// driver asks for the file, connects it as a Firebird source and offers
// "1-Clientes"; the import runner runs the clients routine over the sample
// rows into a real target, and the rows written are checked column by
// column. The driver also passes the conformance suite.
#include "converter/sources/files/UDriverSolution.h"

#include "converter/engine/UImportador.h"
#include "converter/engine/UParametrosVdr.h"
#include "converter/engine/UVerificacaoOrigem.h"
#include "converter/sources/files/UCredenciaisFirebird.h"
#include "foundation/DovSqlScript.h"
#include "platform/IniFile.h"
#include "platform/SqlExpr.h"
#include "tests/converter/engine/EngineTestSupport.h"
#include "tests/converter/sources/ConformidadeDrivers.h"
#include "tests/support/StartupServices.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace EngineTest;

namespace {

// The sample rows, made by the project's own script runner.
void CriaOrigem(const std::string& caminho) {
    TSQLConnection conexao;
    conexao.Params().SetValue("DataBase", caminho);
    conexao.Params().SetValue("User_Name", "SYSDBA");
    conexao.Params().SetValue("ForcedWrites", "False");
    conexao.CreateDatabase("UTF8");
    DovSqlScript::RunScriptFile(conexao, TestSupport::FixturePath("solution_source.sql").string());
    conexao.Close();
}

class TContextoSolution : public Conformidade::TContextoDriver {
public:
    std::string Nome() const override { return "Solution"; }
    TClasseDriver Classe() const override { return ClasseDriver<TDriverSolution>(); }
    void PreparaOrigem(const std::string& pasta, TRespostasOrigem& respostas) const override {
        respostas.Arquivo = pasta + "/SOLUTION.FDB";
        CriaOrigem(*respostas.Arquivo);
    }
    std::vector<Conformidade::TImportacaoEsperada> Importacoes() const override {
        return {
            // Two repeated documents and one of 30 digits, more than its
            // column holds.
            {"Clientes", 30, 27,
             {"Cliente: 7 Mensagem: Cliente já cadastrado !!!",
              "Cliente: 20 Mensagem: coluna CPFCNPJ com 30 caracteres, mais que os 20 que ela guarda",
              "Cliente: 24 Mensagem: Cliente já cadastrado !!!"},
             {{"TGERPESSOA", 27}, {"TRECCLIENTEEMPRESA", 27}, {"TRECCLIENTEENDERECO", 27}}},
        };
    }
    Conformidade::TPeculiaridade ReimportacaoGravaDeNovo(const std::string&) const override {
        return {true, "a client without a document has nothing to be found by, so it is written again"};
    }
};

const TContextoSolution Contexto;

}  // namespace

INSTANTIATE_TEST_SUITE_P(Solution, ConformidadeDriver, ::testing::Values(&Contexto), Conformidade::NomeDoContexto);

namespace {

class DriverSolutionTest : public ::testing::Test {
protected:
    void SetUp() override {
        UParametrosVdr::Reinicia();
        Origem = Dir.File("solution.fdb");
        CriaOrigem(Origem);
        Respostas.Arquivo = Origem;
        Registro.Registra("Solution", ClasseDriver<TDriverSolution>());
        Registro.Ativa(Registro.GetClasse(0), &Respostas);
        Leitura = Destino.OpenSecondConnection();
    }
    void TearDown() override {
        if (DriverAtual == nullptr) {
            return;
        }
        for (auto& implementacao : DriverAtual->Implementacoes) {
            implementacao->Fecha();
        }
    }

    // Runs the clients import; the rows it refused.
    std::vector<TLinhaRecusada> Importa() {
        TImplementacao& clientes = *DriverAtual->Implementacoes.front();
        TMemDataSet& dados = clientes.Abre();
        Lidas = dados.RecordCount();
        auto rotina = clientes.ClasseRotina->Cria(clientes.GetConexao(), clientes.ClasseLeitor, &Destino.Connection());
        TImportador importador(*rotina, Destino.Connection());
        importador.ArquivoLog = Dir.File("veredor_importacao.log");
        return importador.Executa(dados).Recusadas;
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

    TestSupport::TempDir Dir;
    TestSupport::TargetDatabase Destino;
    TestSupport::StartupServices Servicos;
    TRespostasOrigem Respostas;
    TDrivers Registro;
    std::string Origem;
    int Lidas = 0;
    std::unique_ptr<TSQLConnection> Leitura;
};

}  // namespace

TEST_F(DriverSolutionTest, ChoosingTheDriverAsksForTheFileAndOffersTheClients) {
    ASSERT_TRUE(Respostas.UltimoPedidoArquivo.has_value());
    EXPECT_EQ(Respostas.UltimoPedidoArquivo->Titulo, "Abrir banco de Origem");
    EXPECT_EQ(Respostas.UltimoPedidoArquivo->Filtro, "Firebird database|*.FDB");
    EXPECT_EQ(Respostas.UltimoPedidoArquivo->PastaInicial, "C:\\Vorn\\Dados");
    ASSERT_EQ(DriverAtual->Implementacoes.size(), 1u);
    TImplementacao& clientes = *DriverAtual->Implementacoes.front();
    EXPECT_EQ(clientes.Nome, "Clientes");
    EXPECT_EQ(clientes.SQL, TDriverSolution::SQLClientes);
    EXPECT_EQ(DriverAtual->GetNome(), "Solution");
}

TEST_F(DriverSolutionTest, ImportsTheSampleClients) {
    std::vector<TLinhaRecusada> recusados = Importa();
    EXPECT_EQ(Lidas, 30);
    int gravados = Conta("SELECT COUNT(*) FROM TGerPessoa");
    EXPECT_EQ(gravados + int(recusados.size()), 30);

    // The repeated documents are refused, each once, with the routine's
    // prefix and the source key; so is the document longer than its column.
    ASSERT_EQ(recusados.size(), 3u);
    EXPECT_EQ(recusados[0].Mensagem.rfind("Cliente: 7 Mensagem: Cliente já cadastrado !!!", 0), 0u)
        << recusados[0].Mensagem;
    EXPECT_EQ(recusados[0].Chave, "7");
    EXPECT_EQ(recusados[0].Linha, 7);
    EXPECT_EQ(recusados[1].Mensagem, "Cliente: 20 Mensagem: coluna CPFCNPJ com 30 caracteres, mais que os 20 que ela guarda");
    EXPECT_EQ(recusados[1].Chave, "20");
    EXPECT_EQ(recusados[2].Mensagem.rfind("Cliente: 24 Mensagem: Cliente já cadastrado !!!", 0), 0u)
        << recusados[2].Mensagem;
    EXPECT_EQ(recusados[2].Chave, "24");
    std::string log = ReadFile(Dir.File("veredor_importacao.log"));
    EXPECT_NE(log.find(" -> Clientes: Cliente: 24 Mensagem: Cliente já cadastrado !!!"), std::string::npos) << log;
    EXPECT_EQ(Coluna("Nome", 7), "<nenhuma linha>");
    EXPECT_EQ(Coluna("IdCliente", 7, "TRecClienteEndereco", "IdCliente"), "<nenhuma linha>");
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TRecClienteEmpresa"), gravados);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TRecClienteEndereco"), gravados);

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
        // Documents: digits only; one longer than its column is not cut
        // to another person's, its client is refused.
        {19, "CPFCNPJ", ""},
        {20, "CPFCNPJ", "<nenhuma linha>"},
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
    TIniFile ini(Dir.File("credenciais.ini"));
    TCredenciaisFirebird padrao = UCredenciaisFirebird::Le(nullptr);
    EXPECT_EQ(padrao.Usuario, "SYSDBA");
    EXPECT_EQ(padrao.Senha, "pinecrest");
    ini.WriteString("Conversao", "UsuarioOrigem", "LEITOR");
    ini.WriteString("Conversao", "SenhaOrigem", "outra");
    TCredenciaisFirebird lidas = UCredenciaisFirebird::Le(&ini);
    EXPECT_EQ(lidas.Usuario, "LEITOR");
    EXPECT_EQ(lidas.Senha, "outra");
}

// At "Conectar" the file is checked before the main window opens: a file
// that is not there, a file that is no database and another system's
// database are each told in words that say what was expected; the
// system's own file goes on.
TEST_F(DriverSolutionTest, AtConectarTheFileIsCheckedAndAWrongOneIsToldInWords) {
    const std::string nada = Dir.File("NADA.FDB");
    const std::string texto = Dir.File("LEIAME.FDB");
    std::ofstream(texto) << "isto não é um banco\n";
    const std::string outro = Dir.File("OUTRO.FDB");
    {
        TSQLConnection conexao;
        conexao.Params().SetValue("DataBase", outro);
        conexao.Params().SetValue("User_Name", "SYSDBA");
        conexao.CreateDatabase("UTF8");
        conexao.ExecuteDirect("CREATE TABLE CLIENTES (ID INTEGER)");
    }
    struct Caso {
        std::string Arquivo;
        std::string Mensagem;  // empty: the driver goes on
    } casos[] = {
        {nada, "Não foi possível abrir a origem: arquivo \"" + nada +
                   "\". Confira se ela existe e se o caminho está correto."},
        {texto, "A origem não é um banco de dados: arquivo \"" + texto +
                    "\". Escolha o banco de dados do sistema Solution."},
        {outro, "A origem não é um banco de dados do sistema Solution: arquivo \"" + outro +
                    "\". Falta a tabela \"TBLCDSCLI0\"."},
        {Origem, ""},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.Arquivo);
        Respostas.Arquivo = caso.Arquivo;
        if (caso.Mensagem.empty()) {
            EXPECT_NO_THROW(Registro.Conecta(0, &Respostas));
            EXPECT_EQ(Registro.NomeAtual(), "Solution");
            continue;
        }
        try {
            Registro.Conecta(0, &Respostas);
            ADD_FAILURE() << "the file passed";
        } catch (const EOrigemRecusada& e) {
            EXPECT_EQ(e.Message(), caso.Mensagem);
            EXPECT_EQ(e.Message().find(UCredenciaisFirebird::Atuais().Senha), std::string::npos);
        }
    }
}
