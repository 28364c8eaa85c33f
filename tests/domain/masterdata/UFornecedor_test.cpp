/*
 * Checks the supplier class TFornecedor and the product link TProdutoFornecedor against a test
 * database. State decides what Save does with a supplier: insert, update, delete or nothing. The
 * tests set it by hand, because loading does not change it. Suppliers are also built from an
 * invoice emitter and from the current company, and they carry a list of payroll events that is
 * saved under their id. The last part covers how a link is stored under product, supplier and
 * code, and how an invoice item is matched to a product.
 */
#include "domain/masterdata/UFornecedor.h"

#include "domain/masterdata/UEmitenteAdapter.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovGlobals.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

void Executa(const std::string& sql, const std::vector<Variant>& valores = {}) {
    IQueryPtr q = NewQuery();
    q->SQL().SetText(sql);
    for (size_t i = 0; i < valores.size(); ++i) {
        q->Params()[int(i)].SetValue(valores[i]);
    }
    q->ExecSQL();
}

Variant Valor(const std::string& sql, const std::vector<Variant>& valores = {}) {
    return SelectValueParams(sql, valores);
}

// The column name is joined into the SQL because an identifier cannot be bound as a parameter; the
// id is bound. Values come back as text whatever the type of the column.
std::string Coluna(const std::string& coluna, int id) {
    return Valor("SELECT " + coluna + " FROM TPagFornecedor WHERE IdFornecedor = ?", {id}).AsString();
}

int Fornecedores(int id) { return Valor("SELECT COUNT(*) FROM TPagFornecedor WHERE IdFornecedor = ?", {id}).AsInteger(); }

class FornecedorTest : public ::testing::Test {
protected:
    TestSupport::TargetDatabase Db;
    TestSupport::StartupServices Servicos;
};

// Holds just enough to be saved. Fantasia, the number and the city are not filled, so tests can
// see what Save puts in their place.
std::unique_ptr<TFornecedor> NovoFornecedor(const std::string& nome) {
    auto f = TFornecedor::Create();
    f->Nome = nome;
    f->CPFCNPJ = "11444777000161";
    f->Endereco().Endereco = "RUA A";
    f->Endereco().Numero = "";
    f->Endereco().Bairro = "CENTRO";
    return f;
}

// An emitter read from an invoice.
class TEnderecoFalso : public TEnderecoEmitente {
public:
    // Lower case and accents are deliberate: the supplier is expected to hold RUA SÃO BENTO, so
    // accented letters must be converted too.
    std::string Logradouro() const override { return "rua são bento"; }
    std::string Numero() const override { return "12a"; }
    std::string Complemento() const override { return "sala 3"; }
    std::string Bairro() const override { return "sé"; }
    int32_t CodigoMunicipio() const override { return CodigoIBGE; }
    std::string Municipio() const override { return "São Paulo"; }
    std::string UF() const override { return "SP"; }
    // As an integer the code has lost its leading zero; it must be padded back to the eight digits
    // 01310100.
    int32_t CEP() const override { return 1310100; }
    int32_t CodigoPais() const override { return 1058; }
    std::string Pais() const override { return "BRASIL"; }
    std::string Fone() const override { return "(11) 3333-4444"; }
    int32_t CodigoIBGE = 3550308;
};

// Hands a TEnderecoFalso over to the base class. Only the document, the IE and the trade name
// vary, since those are the values on which the cases for CreateDoEmitente differ.
class TEmitenteFalso : public TEmitenteAdapter {
public:
    explicit TEmitenteFalso(std::string documento, std::string ie, std::string fantasia)
        : TEmitenteAdapter(std::make_unique<TEnderecoFalso>()),
          FDocumento(std::move(documento)),
          FIE(std::move(ie)),
          FFantasia(std::move(fantasia)) {}
    std::string CNPJCPF() const override { return FDocumento; }
    std::string RazaoSocial() const override { return "Açougue São José Ltda"; }
    std::string IE() const override { return FIE; }
    std::string IEST() const override { return ""; }
    std::string NomeFantasia() const override { return FFantasia; }
    uint8_t CRT() const override { return 0; }
    std::string IM() const override { return ""; }
    std::string CNAE() const override { return ""; }

private:
    std::string FDocumento, FIE, FFantasia;
};

}  // namespace

TEST_F(FornecedorTest, ANewSupplierIsInsertedWithItsColumnsAndLoadsBack) {
    // With 7 as the highest id in the table, the new supplier must get 8.
    Executa("INSERT INTO TPagFornecedor (IdFornecedor, Nome) VALUES (7, 'OUTRO')");
    auto f = NovoFornecedor("DISTRIBUIDORA ÁGUA");
    f->Tipo = TTipoPessoa::Juridica;
    f->indIEDest = 0;
    f->RegimeTributario = 0;
    f->FormaDeSincronismo = TModoBuscaProduto::CodFabricante;
    f->Ativo = false;
    f->Obs.Add("LINHA 1");
    f->Obs.Add("LINHA 2");
    f->Vendedor.Nome = "JOÃO";
    f->Vendedor.FoneCelular = "(65) 99999-0000";
    f->Endereco().SetTelefone("(65) 3322-1100");
    f->Save();
    EXPECT_EQ(f->IdFornecedor, 8);
    // Fantasia was not set, so the name is stored in its place.
    EXPECT_EQ(Coluna("FANTASIA", 8), "DISTRIBUIDORA ÁGUA");
    EXPECT_EQ(Coluna("NUMERO", 8), "S/N");
    EXPECT_EQ(Coluna("TIPO", 8), "J");
    EXPECT_EQ(Coluna("STATUS", 8), "I");
    EXPECT_EQ(Coluna("USUARIO", 8), "IMPORTACAO");
    // The column holds the field plus 1: the 0 set above is stored as 1, and the load below turns
    // it back into 0. RegimeTributario is stored unshifted.
    EXPECT_EQ(Coluna("indIEDest", 8), "1");
    EXPECT_EQ(Coluna("RegimeTributario", 8), "0");
    EXPECT_EQ(Coluna("FormaDeSincronismo", 8), "CFAB");
    // No city was chosen, so the supplier is stored with the default city 3998.
    EXPECT_EQ(Coluna("IDCIDADE", 8), "3998");
    EXPECT_EQ(Coluna("CEP", 8), "78.005-000");  // the city's, as the city holds it
    // Phone numbers are reduced to their digits before they are stored.
    EXPECT_EQ(Coluna("FONE", 8), "6533221100");
    EXPECT_EQ(Coluna("VENDEDORFONECEL", 8), "65999990000");
    // A line break follows each line, the last one included. Loading must still give two lines and
    // not a third, empty one.
    EXPECT_EQ(Coluna("OBS", 8), "LINHA 1\r\nLINHA 2\r\n");
    EXPECT_EQ(Coluna("Colaborador", 8), "N");
    EXPECT_FALSE(Coluna("DATACADASTRO", 8).empty());

    auto lido = TFornecedor::Localiza(8);
    EXPECT_EQ(lido->State, rsInserting);  // loading leaves the state alone
    EXPECT_EQ(lido->Nome, "DISTRIBUIDORA ÁGUA");
    EXPECT_EQ(lido->UF, "MT");
    EXPECT_EQ(lido->indIEDest, 0);
    EXPECT_EQ(lido->RegimeTributario, 0);
    EXPECT_EQ(lido->FormaDeSincronismo, TModoBuscaProduto::CodFabricante);
    EXPECT_FALSE(lido->Ativo);
    EXPECT_EQ(lido->Obs.Count(), 2);
    EXPECT_EQ(lido->Obs[1], "LINHA 2");
    EXPECT_EQ(lido->Vendedor.Nome, "JOÃO");
    // The table holds 78.005-000, while the loaded address keeps digits only.
    EXPECT_EQ(lido->Endereco().CEP, "78005000");
    EXPECT_EQ(lido->Endereco().Telefone, "6533221100");
    EXPECT_EQ(lido->Endereco().CidadeAtual().Nome, "CUIABÁ");

    // Saved again without editing, it is inserted again: the key refuses it.
    EXPECT_THROW(lido->Save(), EDatabaseError);
    // The caller has to switch the state itself; with rsEditing the same object updates row 8.
    lido->State = rsEditing;
    lido->Nome = "DISTRIBUIDORA";
    lido->Save();
    EXPECT_EQ(Coluna("NOME", 8), "DISTRIBUIDORA");
    // Rows 7 and 8 are all there is, so neither the refused insert nor the update added one.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TPagFornecedor").AsInteger(), 2);
}

TEST_F(FornecedorTest, LoadOfAMissingIdRaisesAndLoadOfTheHeldIdDoesNothing) {
    try {
        TFornecedor::Localiza(42);
        FAIL();
    } catch (const ERecordNotFound& e) {
        EXPECT_EQ(e.Message(), "Fornecedor 42 não encontrado !!!");
    }
    auto f = NovoFornecedor("X");
    f->IdFornecedor = 5;
    // The table has no supplier 5, yet nothing is raised: the object already holds that id, so
    // Load returns without looking for the row and keeps the name.
    f->Load(5);
    EXPECT_EQ(f->Nome, "X");
    // Id 0 is not treated as a missing record. It empties the object.
    f->Load(0);
    EXPECT_EQ(f->Nome, "");
    EXPECT_EQ(f->IdFornecedor, 0);
}

TEST_F(FornecedorTest, ASupplierWhoseCityDoesNotExistIsNotWritten) {
    auto f = NovoFornecedor("X");
    f->Endereco().IdCidade = 999999;
    // The city is looked up before the supplier is written, so the exception leaves the table
    // empty.
    EXPECT_THROW(f->Save(), ERecordNotFound);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TPagFornecedor").AsInteger(), 0);
}

TEST_F(FornecedorTest, ASupplierStillReferredToIsNotDeleted) {
    // Each case adds a single row that refers to supplier 3 and names the label expected in the
    // message. TPagDocumento appears twice because a document also blocks the deletion when it
    // names the supplier as IdColaborador, here with 9 as IdFornecedor.
    struct Caso {
        std::string Insert;
        std::string Rotulo;
    } casos[] = {
        {"INSERT INTO TColLancamento (Empresa, IdLancamento, IdFornecedor) VALUES (1, 1, 3)", "Comissões"},
        {"INSERT INTO TReqCompra (Empresa, IdRequisicao, IdFornecedor) VALUES (1, 1, 3)", "Requisições de Compra"},
        {"INSERT INTO TPagDocumento (Empresa, IdDocumento, IdFornecedor) VALUES (1, 1, 3)", "Contas a Pagar"},
        {"INSERT INTO TPagDocumento (Empresa, IdDocumento, IdFornecedor, IdColaborador) VALUES (1, 1, 9, 3)",
         "Contas a Pagar"},
        {"INSERT INTO TNFNNota (Empresa, IdNota, IdFornecedor) VALUES (1, 1, 3)", "Notas de Entrada"},
        {"INSERT INTO TVdaPedido (Empresa, IdPedido, IdFornecedor) VALUES (1, 1, 3)", "Pedidos"},
        {"INSERT INTO TCtaLancamento (Empresa, IdLancamento, IdFornecedor) VALUES (1, 1, 3)", "Lançamentos"},
        {"INSERT INTO TPagDespesaTipo (Empresa, IdDespesaTipo, IdFornecedor) VALUES (1, 2, 3)", "Tipo de Despesa"},
        {"INSERT INTO TPagBaixa (Empresa, IdBaixa, IdFornecedor) VALUES (1, 1, 3)", "Baixas"},
    };
    Executa("INSERT INTO TPagFornecedor (IdFornecedor, Nome, IdCidade) VALUES (3, 'ATACADÃO', 3998)");
    for (const auto& caso : casos) {
        Executa(caso.Insert);
        auto f = TFornecedor::Localiza(3);
        // Deleting is a Save with this state; the check for references runs before the row is
        // removed.
        f->State = rsDeleting;
        try {
            f->Save();
            // Unlike FAIL, this records the failure without leaving the test, so the cleanup below
            // still runs and the other cases follow.
            ADD_FAILURE() << caso.Rotulo;
        } catch (const DovException& e) {
            EXPECT_EQ(e.Message(),
                      "Fornecedor ATACADÃO não pode ser excluído pois existem " + caso.Rotulo +
                          " relacionado(a)s a ele!");
        }
        EXPECT_EQ(Fornecedores(3), 1) << caso.Rotulo;
        // All the tables are emptied after each case. A leftover row in a table checked earlier
        // would otherwise supply the reason for the next case.
        for (const char* tabela : {"TColLancamento", "TReqCompra", "TPagDocumento", "TNFNNota", "TVdaPedido",
                                   "TCtaLancamento", "TPagDespesaTipo", "TPagBaixa"}) {
            Executa(std::string("DELETE FROM ") + tabela);
        }
    }
    // Rows of other suppliers do not count; the first table in the order names the reason.
    Executa("INSERT INTO TPagBaixa (Empresa, IdBaixa, IdFornecedor) VALUES (1, 1, 4)");
    // Supplier 3 is now referred to by two tables, and the message must name the invoice rather
    // than the payment.
    Executa("INSERT INTO TNFNNota (Empresa, IdNota, IdFornecedor) VALUES (1, 1, 3)");
    Executa("INSERT INTO TPagBaixa (Empresa, IdBaixa, IdFornecedor) VALUES (1, 2, 3)");
    auto f = TFornecedor::Localiza(3);
    f->State = rsDeleting;
    try {
        f->Save();
        ADD_FAILURE();
    } catch (const DovException& e) {
        EXPECT_NE(e.Message().find("Notas de Entrada"), std::string::npos);
    }
    Executa("DELETE FROM TNFNNota");
    Executa("DELETE FROM TPagBaixa WHERE IdFornecedor = 3");
    // The state is still rsDeleting after the refused attempt, so the same object can try again.
    // The row of supplier 4 in TPagBaixa remains and does not block it.
    f->Save();
    EXPECT_EQ(Fornecedores(3), 0);
}

TEST_F(FornecedorTest, ViewingWritesNothing) {
    auto f = NovoFornecedor("X");
    // With rsViewing, Save returns without an insert and without raising anything.
    f->State = rsViewing;
    f->Save();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TPagFornecedor").AsInteger(), 0);
}

TEST_F(FornecedorTest, NamesAndTheIEForDocuments) {
    // A trade name is trimmed first: if nothing remains, the name stands in for it, and it is
    // added in brackets only when it differs from the name. So " MX " gives MERCADO X LTDA (MX),
    // while JOSÉ with the trade name JOSÉ stays JOSÉ.
    struct Caso {
        std::string Nome, Fantasia;
        TTipoPessoa Tipo;
        uint8_t IndIEDest;
        std::string GetFantasia, NomeComFantasia, IE;
    } casos[] = {
        {"MERCADO X LTDA", "", TTipoPessoa::Juridica, 0, "MERCADO X LTDA", "MERCADO X LTDA", "IE1"},
        {"MERCADO X LTDA", "  ", TTipoPessoa::Juridica, 2, "MERCADO X LTDA", "MERCADO X LTDA", "IE1"},
        {"MERCADO X LTDA", " MX ", TTipoPessoa::Juridica, 2, "MX", "MERCADO X LTDA (MX)", "IE1"},
        {"JOSÉ", "JOSÉ", TTipoPessoa::Fisica, 0, "JOSÉ", "JOSÉ", "PRODUTOR"},
        {"JOSÉ", "", TTipoPessoa::Fisica, 2, "JOSÉ", "JOSÉ", ""},
        {"JOSÉ", "", TTipoPessoa::Fisica, 1, "JOSÉ", "JOSÉ", ""},
        {"JOHN", "", TTipoPessoa::Estrangeira, 2, "JOHN", "JOHN", "IE1"},
    };
    for (const auto& caso : casos) {
        auto f = TFornecedor::Create();
        f->Nome = caso.Nome;
        f->Fantasia = caso.Fantasia;
        f->Tipo = caso.Tipo;
        f->indIEDest = caso.IndIEDest;
        // Two different texts show which field GetIE used. A Fisica supplier gives InscProdutor
        // when indIEDest is 0 and an empty text for 1 or 2; the other types give RGIE.
        f->RGIE = "IE1";
        f->InscProdutor = "PRODUTOR";
        EXPECT_EQ(f->GetFantasia(), caso.GetFantasia) << caso.Nome << "/" << caso.Fantasia;
        EXPECT_EQ(f->NomeComFantasia(), caso.NomeComFantasia) << caso.Nome << "/" << caso.Fantasia;
        EXPECT_EQ(f->GetIE(), caso.IE) << caso.Nome << " " << int(caso.IndIEDest);
    }
}

// These are plain conversions, so the test does without the fixture and its database.
TEST(ModoBuscaProduto, TextsBothWays) {
    struct Caso {
        const char* Texto;
        TModoBuscaProduto Modo;
    } casos[] = {{"TODOS", TModoBuscaProduto::Todos},
                 {"CFOR", TModoBuscaProduto::CodFornecedor},
                 {"CFAB", TModoBuscaProduto::CodFabricante},
                 {"CBAR", TModoBuscaProduto::CodBarras}};
    for (const auto& caso : casos) {
        EXPECT_EQ(StrToModoBuscaProduto(caso.Texto), caso.Modo);
        EXPECT_EQ(ModoBuscaProdutoToStr(caso.Modo), caso.Texto);
    }
    for (const char* outro : {"cbar", "CBAR ", "", "X"}) {
        EXPECT_EQ(StrToModoBuscaProduto(outro), TModoBuscaProduto::Todos) << outro;
    }
    EXPECT_EQ(ModoBuscaProdutoToStr(TModoBuscaProduto(9)), "TODOS");
}

TEST_F(FornecedorTest, LocalizaPorCPFCNPJFindsTheSupplierOfTheDocument) {
    Executa("INSERT INTO TPagFornecedor (IdFornecedor, Nome, CPFCNPJ, IdCidade) VALUES (3, 'A', '11444777000161', 3998)");
    // An empty document gives null instead of some supplier that has no document.
    EXPECT_EQ(TFornecedor::LocalizaPorCPFCNPJ(""), nullptr);
    EXPECT_EQ(TFornecedor::LocalizaPorCPFCNPJ("99999999000199"), nullptr);
    // The quotes are part of the text being searched for. Since no supplier has such a document,
    // the answer is null.
    EXPECT_EQ(TFornecedor::LocalizaPorCPFCNPJ("' OR ''='"), nullptr);
    auto f = TFornecedor::LocalizaPorCPFCNPJ("11444777000161");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->IdFornecedor, 3);
    // The row was inserted with a city but no UF.
    EXPECT_EQ(f->UF, "MT");
}

TEST_F(FornecedorTest, CreditoSaldoReadsTheRowsBalance) {
    Executa("INSERT INTO TPagFornecedor (IdFornecedor, Nome, CreditoSaldo) VALUES (3, 'A', 12.75)");
    auto f = TFornecedor::Create();
    // Only the id is set and nothing is loaded, so CreditoSaldo must query the row itself each
    // time the object has no figure of its own.
    f->IdFornecedor = 3;
    EXPECT_DOUBLE_EQ(f->CreditoSaldo(), 12.75);
}

TEST_F(FornecedorTest, CreateDoEmitenteMakesTheSupplierOfAnInvoicesEmitter) {
    // The 14-digit documents give Juridica and the 11-digit one Fisica. indIEDest is 0 when there
    // is a registration number and 2 when the IE is empty or reads ISENTO. An empty trade name is
    // replaced by the name in capitals.
    struct Caso {
        std::string Documento, IE, Fantasia;
        TTipoPessoa Tipo;
        uint8_t IndIEDest;
        std::string FantasiaEsperada;
    } casos[] = {
        {"11444777000161", "110042490114", "casa de carnes", TTipoPessoa::Juridica, 0, "CASA DE CARNES"},
        {"11444777000161", "", "", TTipoPessoa::Juridica, 2, "AÇOUGUE SÃO JOSÉ LTDA"},
        {"12345678909", "ISENTO", "", TTipoPessoa::Fisica, 2, "AÇOUGUE SÃO JOSÉ LTDA"},
    };
    for (const auto& caso : casos) {
        TEmitenteFalso emitente(caso.Documento, caso.IE, caso.Fantasia);
        auto f = TFornecedor::CreateDoEmitente(emitente);
        EXPECT_EQ(f->Nome, "AÇOUGUE SÃO JOSÉ LTDA");
        EXPECT_EQ(f->Fantasia, caso.FantasiaEsperada);
        EXPECT_EQ(f->Tipo, caso.Tipo);
        EXPECT_EQ(f->Atividade, 1);
        EXPECT_EQ(f->CPFCNPJ, caso.Documento);
        // The IE is kept as the invoice has it, so ISENTO stays in RGIE although it is not a
        // number.
        EXPECT_EQ(f->RGIE, caso.IE);
        EXPECT_EQ(f->indIEDest, caso.IndIEDest) << caso.Documento << " " << caso.IE;
        EXPECT_EQ(f->Endereco().Endereco, "RUA SÃO BENTO");
        // The number is copied unchanged, unlike the other address texts, which are put in
        // capitals.
        EXPECT_EQ(f->Endereco().Numero, "12a");
        EXPECT_EQ(f->Endereco().Complemento, "SALA 3");
        EXPECT_EQ(f->Endereco().Bairro, "SÉ");
        // A CEP that starts with 0 keeps its eight digits.
        EXPECT_EQ(f->Endereco().CEP, "01310100");
        // The emitter has one phone, which fills both Telefone and Fax, reduced to digits.
        EXPECT_EQ(f->Endereco().Telefone, "1133334444");
        EXPECT_EQ(f->Endereco().Fax, "1133334444");
        EXPECT_EQ(f->UF, "SP");
        EXPECT_EQ(f->Endereco().CidadeAtual().Nome, "SÃO PAULO");
    }
    // The city was made once, by the first emitter, and found by the others.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TGerCidade WHERE CodigoIBGE = 3550308").AsInteger(), 1);
    EXPECT_EQ(Valor("SELECT Usuario FROM TGerCidade WHERE CodigoIBGE = 3550308").AsString(), "IMPORTACAO XML");
    EXPECT_EQ(Valor("SELECT CEP FROM TGerCidade WHERE CodigoIBGE = 3550308").AsString(), "01310100");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TPagFornecedor").AsInteger(), 0);  // not saved here

    TEmitenteFalso emitente("11444777000161", "", "");
    auto f = TFornecedor::CreateDoEmitente(emitente);
    f->Obs.Add("CADASTRADO AUTOMATICAMENTE ATRAVÉS DE ENTRADA DE NOTA FISCAL POR XML");
    // CreateDoEmitente wrote the city but left the supplier unsaved; the id used in the next line
    // exists only after this call.
    f->Save();
    EXPECT_EQ(Coluna("CEP", f->IdFornecedor), "01310100");
}

TEST_F(FornecedorTest, FornecedorDaEmpresaSavesTheCompanyAsASupplier) {
    // Relies on the current company that the fixture's startup services have set; the pointer is
    // dereferenced here without a check.
    auto f = FornecedorDaEmpresa(*EmpresaAtual);
    ASSERT_NE(f, nullptr);
    // The supplier table starts empty, so the first id drawn is 1. A supplier that had not been
    // saved would have no id yet.
    EXPECT_EQ(f->IdFornecedor, 1);
    EXPECT_EQ(f->Nome, "EMPRESA DE TESTES LTDA");
    EXPECT_EQ(f->GetFantasia(), "EMPRESA DE TESTES");
    EXPECT_EQ(f->CPFCNPJ, "11222333000181");
    EXPECT_EQ(f->Tipo, TTipoPessoa::Juridica);
    EXPECT_EQ(f->RGIE, "131234567");
    // The company has a registration number, which gives indicator 0, as it does for an emitter
    // with an IE.
    EXPECT_EQ(f->indIEDest, 0);
    EXPECT_EQ(f->Endereco().Endereco, "RUA DAS FLORES");
    EXPECT_EQ(f->Endereco().Numero, "100");
    EXPECT_EQ(f->Endereco().IdCidade, 3998);
    EXPECT_EQ(f->Endereco().CEP, "78005000");
    EXPECT_EQ(f->Endereco().Telefone, "6533221100");
}

TEST_F(FornecedorTest, PayrollEventsAreSavedUnderTheSuppliersId) {
    Executa("INSERT INTO TDRHEventoFolha (IdEvento, Descricao, Valor, ValorFixo) VALUES (101, 'BONUS', 10, 'N')");
    Executa("INSERT INTO TDRHEventoColaborador (IdColaborador, IdEvento, Valor) VALUES (5, 101, 77)");
    Executa("INSERT INTO TPagFornecedor (IdFornecedor, Nome, IdCidade, Colaborador) VALUES (5, 'ANA', 3998, 'S')");

    // A new collaborator's events, added before its id is drawn, land under it.
    auto novo = NovoFornecedor("BETO");
    novo->Colaborador = true;
    auto evento = TEventoColaborador::Create();
    evento->IdEvento = 101;
    evento->Valor = 20;
    // The event joins the list while the supplier has no id yet. Save has to draw the id first, 5
    // + 1 = 6, and then hand it to the list before the list is written.
    novo->EventosColaborador().Add(std::move(evento));
    novo->Save();
    EXPECT_EQ(novo->IdFornecedor, 6);
    EXPECT_DOUBLE_EQ(Valor("SELECT Valor FROM TDRHEventoColaborador WHERE IdColaborador = 6").AsDouble(), 20);

    // A list read for one supplier never lands on another.
    auto f = TFornecedor::Localiza(5);
    // Asking for the list is what reads supplier 5's event into the object; Localiza is the only
    // call before it.
    EXPECT_EQ(f->EventosColaborador().Count(), 1);
    // The object now changes to another supplier while it holds the events of 5. If that list were
    // kept, the Save below would replace the 20 stored for supplier 6 with 77.
    f->Load(6);
    f->State = rsEditing;
    f->Save();
    EXPECT_DOUBLE_EQ(Valor("SELECT Valor FROM TDRHEventoColaborador WHERE IdColaborador = 6").AsDouble(), 20);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TDRHEventoColaborador WHERE IdColaborador = 6").AsInteger(), 1);
    // Supplier 5's own row must also survive a Save made through an object that once held its
    // events.
    EXPECT_DOUBLE_EQ(Valor("SELECT Valor FROM TDRHEventoColaborador WHERE IdColaborador = 5").AsDouble(), 77);
}

TEST_F(FornecedorTest, AssignCopiesEverythingButTheMatchMode) {
    auto f = NovoFornecedor("ORIGEM");
    f->IdFornecedor = 9;
    f->Fantasia = "ORG";
    f->UF = "MT";
    f->Obs.Add("NOTA");
    f->Vendedor.FoneComercial = "123";
    f->Endereco().Bairro = "NORTE";
    f->FormaDeSincronismo = TModoBuscaProduto::CodBarras;
    f->Salario = 1500;
    // The address, the notes and the seller are objects within the supplier, so checking one value
    // in each shows that Assign goes into them.
    auto copia = TFornecedor::Create();
    copia->Assign(*f);
    EXPECT_EQ(copia->IdFornecedor, 9);
    EXPECT_EQ(copia->Nome, "ORIGEM");
    EXPECT_EQ(copia->Fantasia, "ORG");
    EXPECT_EQ(copia->UF, "MT");
    EXPECT_EQ(copia->Obs.Count(), 1);
    EXPECT_EQ(copia->Vendedor.FoneComercial, "123");
    EXPECT_EQ(copia->Endereco().Bairro, "NORTE");
    EXPECT_DOUBLE_EQ(copia->Salario, 1500);
    // The source has CodBarras; the copy keeps the default it was created with.
    EXPECT_EQ(copia->FormaDeSincronismo, TModoBuscaProduto::Todos);
}

// ---------------------------------------------------------------------------
// The product-supplier link

namespace {

// Adds products to the supplier fixture, whose database is already built when SetUp runs. Products
// 1 and 2 are active and belong to supplier 3, product 3 is inactive, and product 4 belongs to
// supplier 8, so a search can be shown to respect both conditions.
class ProdutoFornecedorTest : public FornecedorTest {
protected:
    void SetUp() override {
        Executa("INSERT INTO TEstProduto (IdProduto, Descricao, CodBarras, CodFabricante, IdFornecedor, Ativo) "
                "VALUES (1, 'ARROZ', '7891234567895', 'FAB-1', 3, 'S')");
        Executa("INSERT INTO TEstProduto (IdProduto, Descricao, CodBarras, CodFabricante, IdFornecedor, Ativo) "
                "VALUES (2, 'FEIJÃO', '7890000000017', 'FAB-2', 3, 'S')");
        Executa("INSERT INTO TEstProduto (IdProduto, Descricao, CodBarras, CodFabricante, IdFornecedor, Ativo) "
                "VALUES (3, 'INATIVO', '7891111111119', 'FAB-3', 3, 'N')");
        Executa("INSERT INTO TEstProduto (IdProduto, Descricao, CodBarras, CodFabricante, IdFornecedor, Ativo) "
                "VALUES (4, 'DE OUTRO', '7892222222222', 'FAB-4', 8, 'S')");
    }
};

std::unique_ptr<TProdutoFornecedor> Link(int idProduto, int idFornecedor, const std::string& codigo) {
    auto link = TProdutoFornecedor::Create();
    link->IdProduto = idProduto;
    link->IdFornecedor = idFornecedor;
    link->Codigo = codigo;
    // Currency counts in ten-thousandths, so 125000 stands for 12.5.
    link->QtdeEmbalagem = Currency::FromScaled(125000);
    link->CodNCM = "10063021";
    link->IcmsSubDevidoManual = true;
    link->Med_vPMC = 9.99;
    return link;
}

// Puts the whole link table into one text, each link as product:supplier:code. The inner query
// sorts by supplier, code and product, so that the expected texts can be written in a fixed order.
std::string Links() {
    return Valor("SELECT LIST(IdProduto || ':' || IdFornecedor || ':' || Codigo, ' ') FROM "
                 "(SELECT * FROM TEstProdutoFornecedor ORDER BY IdFornecedor, Codigo, IdProduto)")
        .AsString();
}

}  // namespace

TEST_F(ProdutoFornecedorTest, SaveMatchesProductSupplierAndCodeAfterDroppingTheSuppliersCode) {
    Executa("INSERT INTO TEstProdutoFornecedor (IdProduto, IdFornecedor, Codigo) VALUES (1, 3, 'A1')");
    Executa("INSERT INTO TEstProdutoFornecedor (IdProduto, IdFornecedor, Codigo) VALUES (1, 3, 'A2')");
    Executa("INSERT INTO TEstProdutoFornecedor (IdProduto, IdFornecedor, Codigo) VALUES (1, 8, 'A1')");
    // The cases build on each other, because the table is not reset between them. A link lacking
    // its code, product or supplier changes nothing. Saving product 2 under code A1 of supplier 3
    // turns 1:3:A1 into 2:3:A1, since a supplier's code leads to one product. Supplier 8's A1 is a
    // separate code and stays. A new code A3 is added beside A1, so a product may have several.
    struct Caso {
        std::string Nome;
        int IdProduto, IdFornecedor;
        std::string Codigo;
        std::string Depois;
    } casos[] = {
        {"empty code", 2, 3, "", "1:3:A1 1:3:A2 1:8:A1"},
        {"no product", 0, 3, "A1", "1:3:A1 1:3:A2 1:8:A1"},
        {"no supplier", 2, 0, "A1", "1:3:A1 1:3:A2 1:8:A1"},
        {"same link again", 1, 3, "A1", "1:3:A1 1:3:A2 1:8:A1"},
        {"another product under the code", 2, 3, "A1", "2:3:A1 1:3:A2 1:8:A1"},
        {"a new code of the product", 2, 3, "A3", "2:3:A1 1:3:A2 2:3:A3 1:8:A1"},
        {"a code with a quote", 2, 8, "X'1", "1:8:A1 2:8:X'1"},
    };
    for (const auto& caso : casos) {
        Link(caso.IdProduto, caso.IdFornecedor, caso.Codigo)->Save();
        std::string depois = Links();
        // For this case only the links of supplier 8 are listed, which keeps the expected text to
        // the two rows that matter.
        if (caso.Nome == "a code with a quote") {
            depois = Valor("SELECT LIST(IdProduto || ':' || IdFornecedor || ':' || Codigo, ' ') FROM "
                           "(SELECT * FROM TEstProdutoFornecedor WHERE IdFornecedor = 8 ORDER BY Codigo)")
                         .AsString();
        }
        EXPECT_EQ(depois, caso.Depois) << caso.Nome;
    }
    // This row was written when product 2 took over code A1, so it shows that the other columns
    // are stored along with the key.
    EXPECT_EQ(Valor("SELECT QtdeEmbalagem || '|' || CodNCM || '|' || IcmsSubDevidoManual FROM TEstProdutoFornecedor "
                    "WHERE IdProduto = 2 AND IdFornecedor = 3 AND Codigo = 'A1'")
                  .AsString(),
              "12.5000|10063021|S");
}

TEST_F(ProdutoFornecedorTest, LocalizaPorCodigoReadsTheLinkOfAnActiveProduct) {
    Link(1, 3, "A1")->Save();
    // The link itself can be saved for an inactive product; it is the search that leaves it out.
    Link(3, 3, "INAT")->Save();
    auto link = TProdutoFornecedor::Create();
    EXPECT_FALSE(link->LocalizaPorCodigo(3, ""));
    EXPECT_FALSE(link->LocalizaPorCodigo(3, "INAT"));
    EXPECT_FALSE(link->LocalizaPorCodigo(8, "A1"));
    // A code of 200 characters must simply not be found, rather than make the query fail.
    EXPECT_FALSE(link->LocalizaPorCodigo(3, std::string(200, 'A')));
    ASSERT_TRUE(link->LocalizaPorCodigo(3, "A1"));
    EXPECT_EQ(link->IdProduto, 1);
    EXPECT_EQ(link->Codigo, "A1");
    EXPECT_EQ(link->QtdeEmbalagem, Currency::FromScaled(125000));
    EXPECT_TRUE(link->IcmsSubDevidoManual);
    EXPECT_DOUBLE_EQ(link->Med_vPMC, 9.99);
}

TEST_F(ProdutoFornecedorTest, LocalizaItemXMLFollowsTheMatchMode) {
    Link(1, 3, "A1")->Save();
    // Mode 0 tries the supplier's code, then the manufacturer code, then the barcode, and stops at
    // the first match. Modes 1, 2 and 3 use just one of these, in that order, and mode 4 finds
    // nothing. In mode 0, NADA matches no code, so 789.0000.000017 is reduced to 7890000000017 and
    // leads to product 2.
    struct Caso {
        uint8_t Modo;
        std::string Codigo, EAN;
        bool Acha;
        int IdProduto;
    } casos[] = {
        {0, " A1 ", "", true, 1},                    // the supplier's code, trimmed
        {0, "FAB-2", "", true, 2},                   // then the manufacturer code
        {0, "NADA", "789.0000.000017", true, 2},     // then the barcode's digits
        {0, "FAB-3", "7891111111119", false, 0},     // inactive products are not found
        {0, "FAB-4", "", false, 0},                  // the manufacturer code of another supplier's product
        {0, "NADA", "", false, 0},
        {1, "A1", "", true, 1},
        {1, "FAB-2", "7890000000017", false, 0},
        {2, "FAB-2", "", true, 2},
        {2, "A1", "7891234567895", false, 0},
        {3, "A1", "7891234567895", true, 1},
        {3, "A1", "", false, 0},
        {4, "A1", "7891234567895", false, 0},
    };
    for (const auto& caso : casos) {
        // A new link for each case starts with product 0, so an id left over from an earlier match
        // cannot hide a failed search.
        auto link = TProdutoFornecedor::Create();
        EXPECT_EQ(link->LocalizaItemXML(caso.Modo, 3, caso.Codigo, caso.EAN), caso.Acha)
            << int(caso.Modo) << " " << caso.Codigo << " " << caso.EAN;
        EXPECT_EQ(link->IdProduto, caso.IdProduto) << int(caso.Modo) << " " << caso.Codigo << " " << caso.EAN;
    }
}
