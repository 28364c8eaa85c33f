// The Vorn driver over an older installation's database: its seven imports
// through the conformance suite (the lookup tables copied before them, the
// named constraints suspended and recreated around the receivables and the
// users), what lands in the target column by column, the open receivables
// and payables against the source's own rows, the one change the driver
// makes to its source, the auxiliary column of the old client numbers, and
// the constraints as the target held them.
#include "converter/sources/files/UDriverVorn.h"

#include "converter/engine/UParametrosVdr.h"
#include "converter/engine/URotinaImportacao.h"
#include "tests/converter/sources/ConformidadeDrivers.h"
#include "tests/converter/sources/files/OrigemFirebirdTeste.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

// The schema script runs before the one with the rows, which needs the tables to exist. Both the
// conformance context and the DriverVorn fixture build their source here, so a change to either
// script reaches both sets of tests.
void CriaOrigem(const std::string& caminho) {
    OrigemFirebirdTeste::Cria(caminho, {"vorn_schema.sql", "vorn_source.sql"});
}

// The receivables' constraints an installed ERP database holds and the
// schema fixture does not.
std::string Semente() {
    // The cities and the general group go in first, then the two foreign keys. Both keys cascade
    // on delete so that the tests can tell a key put back as the target held it from one made
    // again with the default rule.
    return Conformidade::CidadesPadrao() + Conformidade::GrupoGeral("VORN") +
           "ALTER TABLE TRecDocumento ADD CONSTRAINT TRECDOCUMENTO_FK2 FOREIGN KEY (IdCliente) REFERENCES TGerPessoa "
           "(IdPessoa) ON DELETE CASCADE;\n"
           "ALTER TABLE TRecParcela ADD CONSTRAINT TRECPARCELA_IDCLIENTE_FK FOREIGN KEY (IdCliente) REFERENCES "
           "TGerPessoa (IdPessoa) ON DELETE CASCADE;\n";
}

// Tells the conformance suite what this driver's seven imports should leave in the target and
// where they depart from its usual rules. Importacoes holds the expected counts, refusals and
// rows; the TPeculiaridade methods each give a reason for a departure. Import names are matched
// letter for letter between them, "Histósrico Produtos Fornecedor" included.
class TContextoVorn : public Conformidade::TContextoDriver {
public:
    std::string Nome() const override { return "Vorn"; }
    TClasseDriver Classe() const override { return ClasseDriver<TDriverVorn>(); }
    // Arquivo is assigned before it is dereferenced, and the source is created at that same path,
    // so the driver opens the database that was just built.
    void PreparaOrigem(const std::string& pasta, TRespostasOrigem& respostas) const override {
        respostas.Arquivo = pasta + "/LOJA.vorn";
        CriaOrigem(*respostas.Arquivo);
    }
    // The suite's target gets the same seed as the DriverVorn fixture. Without it the target would
    // lack the two receivable keys the import suspends, and that part of the work would go
    // unexercised.
    std::string SementeDestino() const override { return Semente(); }
    // Rows are compared as text, so the casts decide the form. Values multiplied by 10 are whole
    // numbers: a stock of 12.5 reads "125" and a salary of 1800.5 reads "18005". Clients take new
    // numbers in the target, 1, 2 and 3 for the old 5, 7 and 9, which is why the account queries
    // join back to IdClienteAntigo instead of expecting the new ids.
    std::vector<Conformidade::TImportacaoEsperada> Importacoes() const override {
        // The rows per table include those that an import's pre-steps copy, such as the city
        // counted with the suppliers or the group, sub-group and brand counted with the products.
        // Paid instalments count as well: NF 100 brings all three of its instalments, 100.0000 +
        // 100.0050 + 100.0050 = 300.0100, although the first has nothing pending.
        return {
            {"Fornecedores", 3, 3, {}, {{"TPAGFORNECEDOR", 3}, {"TGERCIDADE", 1}},
             {{"SELECT IdFornecedor, Tipo, Nome, Fantasia, CPFCNPJ, RGIE, Endereco, Numero, Complemento, Bairro, "
               "COALESCE(IdCidade, -1), CEP, CaixaPostal, Fone, Fax, Email, HomePage, Contato, ContatoFone, "
               "VendedorNome, VendedorFoneCel, VendedorEmail, COALESCE(CAST(DataCadastro AS VARCHAR(24)), ''), "
               "DiaEspecifico, Usuario, Status, REPLACE(CAST(Obs AS VARCHAR(200)), ASCII_CHAR(13) || ASCII_CHAR(10), "
               "'|'), Matricula, Colaborador, CAST(Salario * 10 AS INTEGER), CNAE, IdUsuario FROM TPagFornecedor "
               "ORDER BY IdFornecedor",
               {{"10", "J", "DISTRIBUIDORA NORTE LTDA", "NORTE", "11222333000181", "13.123.456-7", "AV. DA FEB", "1500",
                "SALA 2", "PONTE NOVA", "5000", "78110100", "CP 12", "6533220000", "6533220001",
                "vendas@norte.com.br", "www.norte.com.br", "CARLOS", "65999990000", "ANA", "65988880000",
                "ana@norte.com.br", "2015-03-02 08:00:00.0000", "10", "MARIA", "A",
                "Entrega às terças|Pedido mínimo 500|", "F-10", "N", "0", "4639701", "1"},
               // City 0 is read as the default city.
               {"11", "F", "PEDRO AUTONOMO", "", "52998224725", "", "RUA B", "S/N", "", "", "3998", "78005000", "",
                "", "", "", "", "", "", "", "", "", "2016-07-01 00:00:00.0000", "", "", "I", "", "", "S", "18005",
                "", "1"},
               // A city the source's table lacks is read as the city of the default code.
               {"12", "J", "TRANSPORTES LONGE", "", "", "", "", "S/N", "", "", "4001", "78550000", "", "", "", "",
                "", "", "", "", "", "", "", "", "", "A", "", "", "N", "0", "", "1"}}}}},
            {"Produtos", 2, 2, {},
             {{"TESTPRODUTO", 2}, {"TESTPRODUTOEMPRESA", 2}, {"TESTPRODUTOMOVIMENTO", 2}, {"TESTPRODUTOESTOQUE", 2},
              {"TESTGRUPO", 1}, {"TESTSUBGRUPO", 1}, {"TESTMARCA", 1}},
             {{"SELECT IdProduto, Descricao, DescComum, Ativo, CodBarras, IdSubGrupo, IdMarca, "
               "PesoBruto, PesoLiquido, CodNCM, Embalagem, QtdeEmbalagem, "
               "COALESCE(UnidadeMedida, ''), UnidadeMedidaQtde, COALESCE(UnidadeTributada, ''), UndTributadaQtde, "
               "CAST(VarejoPreco AS VARCHAR(30)), CAST(Fabrica_Atual AS VARCHAR(30)), CAST(Reposicao_Atual AS "
               "VARCHAR(30)), COALESCE(Aplicacao, ''), PagaComissao, CAST(ComissaoVista * 10 AS INTEGER) "
               "FROM TEstProduto ORDER BY IdProduto",
               {{"1", "Arroz 5kg", "Arroz 5kg", "S", "7891234567895", "1", "2", "5", "5", "10063021", "UN", "1", "UN", "1",
                "UN", "1", "25.90010000000000", "18.12350000000000", "19.00000000000000", "Cozinha\r\n", "S",
                "25"},
               {"2", "Sabão caixa", "Sabão caixa", "N", "1100100000029", "20", "1", "0", "0", "", "CX", "12", "KG",
                "6", "UN", "12", "89.90000000000001", "0.000000000000000", "60.00000000000000", "", "N", "0"}}},
              {"SELECT IdProduto, IdAlmox, CAST(Qtde * 10 AS INTEGER) FROM TEstProdutoMovimento ORDER BY IdProduto, "
               "IdAlmox",
               {{"1", "1", "125"}, {"1", "99", "100"}}}}},
            {"Histósrico Produtos Fornecedor", 1, 1, {}, {{"TESTPRODUTOFORNECEDOR", 1}},
             {{"SELECT IdProduto, IdFornecedor, Codigo FROM TEstProdutoFornecedor", {{"1", "10", "NRT-ARROZ5"}}}}},
            // Client 8's city is not in the target.
            {"Clientes", 4, 3, {"Cliente: 0 Mensagem: Cidade não localizada !!! (Id: 7777)"},
             {{"TGERPESSOA", 3}, {"TRECCLIENTEEMPRESA", 3}, {"TRECCLIENTEENDERECO", 3}, {"TGERPESSOAFISICA", 1},
              {"TGERPESSOACOBRANCA", 3}, {"TFISCONTRIBUINTE", 3}},
             {{"SELECT P.IdPessoa, P.IdClienteAntigo, P.Matricula, P.Nome, P.Fantasia, P.Pessoa, P.CPFCNPJ, P.RGIE, "
               "COALESCE(P.OrgaoExpedidor, ''), P.indIEDest, P.RegimeTributario, P.DescontoNaVenda, "
               "CAST(P.DescontoNaVendaValor AS VARCHAR(30)), P.Limite, CAST(P.LimiteValor AS INTEGER), "
               "P.ChequeQuantidade, P.FormaCrediario, P.Endereco, P.Numero, P.IdCidade, P.CEP, P.Fone, "
               "COALESCE(P.Obs, '') FROM TGerPessoa P ORDER BY P.IdClienteAntigo",
               {{"1", "5", "5", "JOSE DA SILVA", "ZE", "F", "52998224725", "123456789", "SSP", "9", "1", "S", "5.5000",
                "UNICO", "1000", "2", "S", "RUA A", "10", "3998", "78005000", "6533221100", ""},
               {"2", "7", "7", "COMERCIO ACAO LTDA", "ACAO", "J", "11222333000181", "00130000019", "", "1", "0", "N",
                "0.0000", "", "0", "", "N", "AV. CENTRAL", "200", "3998", "78005100", "", "Cliente desde 2010"},
               {"3", "9", "9", "ADQUIRENTE CARTOES SA", "", "J", "01027058000191", "", "", "9", "0", "N", "0.0000",
                "", "0", "", "N", "", "", "3998", "78.005-000", "", ""}}},
              {"SELECT P.IdClienteAntigo, COALESCE(CAST(F.Nascimento AS VARCHAR(24)), ''), COALESCE(F.Sexo, ''), "
               "COALESCE(F.EstadoCivil, ''), COALESCE(F.RegimeCivil, ''), COALESCE(F.Conjuge, ''), "
               "COALESCE(F.FiliacaoPai, ''), C.JuroMultaDiferenciado, CAST(C.PercentualJuros * 10 AS INTEGER), "
               "CAST(C.PercentualMulta * 10 AS INTEGER), C.JurosReceberCarencia, C.BloquearPorAtraso, "
               "C.BloquearApos, T.SubstitutoTributario FROM TGerPessoa P "
               "LEFT JOIN TGerPessoaFisica F ON F.IdPessoa = P.IdPessoa "
               "LEFT JOIN TGerPessoaCobranca C ON C.IdPessoa = P.IdPessoa "
               "LEFT JOIN TFisContribuinte T ON T.IdPessoa = P.IdPessoa ORDER BY P.IdClienteAntigo",
               {{"5", "1980-05-01", "M", "CASADO", "COMUNHÃO PARCIAL", "MARIA", "JOAO", "S", "25", "15", "3", "N", "10",
                "N"},
               {"7", "", "", "", "", "", "", "N", "0", "0", "", "N", "", "S"},
               {"9", "", "", "", "", "", "", "N", "0", "0", "", "N", "", "N"}}}}},
            // Client 8 was not imported.
            {"Contas a Receber", 3, 2, {"Cliente: 8 Mensagem: Cliente 8 não encontrado!"},
             {{"TRECDOCUMENTO", 2}, {"TRECPARCELA", 4}, {"TFINADQUIRENTE", 1}},
             {{"SELECT C.IdClienteAntigo, D.Documento, CAST(D.Valor AS VARCHAR(30)), D.Origem, D.QtdeParcela, "
               "P.Parcela, CAST(P.Vencimento AS VARCHAR(10)), CAST(P.Valor AS VARCHAR(30)), "
               "CAST(P.ValorBaixado AS VARCHAR(30)), CAST(P.ValorPendente AS VARCHAR(30)), "
               "CASE WHEN P.IdCliente = D.IdCliente THEN 'S' ELSE 'N' END FROM TRecDocumento D "
               "JOIN TRecParcela P ON P.Empresa = D.Empresa AND P.IdDocumento = D.IdDocumento "
               "JOIN TGerPessoa C ON C.IdPessoa = D.IdCliente ORDER BY D.Documento, P.Parcela",
               {{"5", "NF 100", "300.0100", "IMP", "3", "1", "2026-02-10", "100.0000", "100.0000", "0.0000", "S"},
               {"5", "NF 100", "300.0100", "IMP", "3", "2", "2026-03-10", "100.0050", "0.0000", "100.0050", "S"},
               {"5", "NF 100", "300.0100", "IMP", "3", "3", "2026-04-10", "100.0050", "40.0000", "60.0050", "S"},
               {"7", "NF 101", "250.5050", "IMP", "1", "1", "2026-02-11", "250.5050", "0.0000", "250.5050", "S"}}},
              {"SELECT A.Empresa, C.IdClienteAntigo FROM TFinAdquirente A JOIN TGerPessoa C ON C.IdPessoa = "
               "A.IdAdquirente",
               {{"1", "9"}}}}},
            // Supplier 99 is not in the source.
            {"Contas a Pagar", 2, 1,
             {"Lancamento: 2 Mensagem: Não foi possível gravar a Conta a Pagar!!! \r\nFornecedor 99 não encontrado !!!"},
             {{"TPAGDOCUMENTO", 1}, {"TPAGPARCELA", 2}, {"TPAGDOCUMENTOTIPO", 1}},
             {{"SELECT D.IdFornecedor, D.Documento, CAST(D.Valor AS VARCHAR(30)), D.Usuario, D.QtdeParcela, P.Parcela, "
               "CAST(P.Vencimento AS VARCHAR(10)), CAST(P.Valor AS VARCHAR(30)), CAST(P.ValorPendente AS "
               "VARCHAR(30)) FROM TPagDocumento D JOIN TPagParcela P ON P.Empresa = D.Empresa AND P.IdDocumento = "
               "D.IdDocumento ORDER BY P.Parcela",
               {{"10", "DUP 500", "500.0050", "MARIA", "2", "1", "2026-04-01", "250.0050", "250.0050"},
               {"10", "DUP 500", "500.0050", "MARIA", "2", "2", "2026-05-01", "250.0000", "0.0000"}}}}},
            {"Usuarios", 2, 2, {}, {{"TGERUSUARIO", 2}, {"TGERACESSO", 2}, {"TGERAUTONOMIAS", 1}},
             {{"SELECT U.IdUsuario, U.Nome, U.NomeCompleto, U.Ativo, U.ADM, COALESCE((SELECT LIST(A.Modulo) FROM "
               "TGerAcesso A WHERE A.IdUsuario = U.IdUsuario), '') FROM TGerUsuario U ORDER BY U.IdUsuario",
               {{"1", "ADMIN", "ADMINISTRADOR", "S", "S", "VENDAS"},
               {"2", "MARIA", "MARIA DOS SANTOS", "S", "N", "FINANCEIRO"}}}}},
        };
    }
    // Given for the driver as a whole, not per import. How far the change goes is checked by
    // TheSourceKeepsItsRowsButTheDefaultCityOfSuppliersWithout, which allows one supplier's city
    // to differ and nothing else.
    Conformidade::TPeculiaridade EscreveNaOrigem() const override {
        return {true, "the suppliers' pre-step sets the default city of the source's suppliers"};
    }
    Conformidade::TPeculiaridade ReimportacaoGravaDeNovo(const std::string& importacao) const override {
        if (importacao == "Fornecedores" || importacao == "Histósrico Produtos Fornecedor" ||
            importacao == "Usuarios") {
            return {true, "their rows keep their source keys and are written again over themselves"};
        }
        // The new number is what makes the second run write again: the old 5 is client 1 after the
        // first import and would receive another number in the next.
        if (importacao == "Clientes") {
            return {true, "every client takes a new number, so none is found as written before"};
        }
        return {true, "documents take new numbers: each import adds them again"};
    }
    // On a first run both products of the fixture are written, 2 read and 2 written. The allowance
    // matters once the target holds their barcodes, when the rows are passed over without a
    // refusal to explain the difference.
    Conformidade::TPeculiaridade PulaLinhasSemRecusar(const std::string& importacao) const override {
        if (importacao == "Produtos") {
            return {true, "a product whose barcode the target has already is passed over"};
        }
        return {};
    }
    // Gives the same answer for every import and table, where the Vedas context names a single
    // pair, because the pre-steps here copy many lookup tables.
    Conformidade::TPeculiaridade PassoAntesGrava(const std::string& importacao,
                                                 const std::string& tabela) const override {
        return {true, "every import but the clients' copies lookup tables before its first row"};
    }
    // Three kinds of rows outlive a clean-up: copied lookup rows, details of persons or products
    // the clean-up does not reach, and stock rows that fall to zero. A lookup table newly added to
    // the counts in Importacoes has to be listed here too if the clean-up leaves it.
    Conformidade::TPeculiaridade LimpezaMantem(const std::string& importacao,
                                               const std::string& tabela) const override {
        if (tabela == "TGERCIDADE" || tabela == "TESTGRUPO" || tabela == "TESTSUBGRUPO" || tabela == "TESTMARCA" ||
            tabela == "TPAGDOCUMENTOTIPO" || tabela == "TGERACESSO" || tabela == "TGERAUTONOMIAS" ||
            tabela == "TFINADQUIRENTE") {
            return {true, "the lookup tables copied before the import stay"};
        }
        if (tabela == "TGERPESSOAFISICA") {
            return {true, "the clients' clean-up deletes the persons and leaves their natural-person rows"};
        }
        if (tabela == "TESTPRODUTOEMPRESA") {
            return {true, "the product clean-up leaves the products' company rows"};
        }
        if (tabela == "TESTPRODUTOESTOQUE") {
            return {true, "the stock rows stay, at zero, when their movements are deleted"};
        }
        return {};
    }
};

// Passed to the suite by address, so it needs the lifetime of the whole test program.
const TContextoVorn Contexto;

}  // namespace

INSTANTIATE_TEST_SUITE_P(Vorn, ConformidadeDriver, ::testing::Values(&Contexto), Conformidade::NomeDoContexto);

namespace {

// Every row of every table of a database file, each table's rows sorted.
std::map<std::string, std::vector<std::vector<std::string>>> Tabelas(const std::string& caminho) {
    // Opens a connection of its own and closes it before returning, so the result is a copy in
    // memory that stays as it was while the driver later works on the same file.
    std::unique_ptr<TSQLConnection> conexao = OrigemFirebirdTeste::Abre(caminho);
    std::map<std::string, std::vector<std::vector<std::string>>> tabelas;
    // The table names come from Firebird's own catalogue, so a table added to the schema is
    // compared without a change here. The conditions leave out system tables and views, and TRIM
    // removes the padding of the catalogue's names.
    for (const auto& linha : OrigemFirebirdTeste::Linhas(
             *conexao, "SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0 AND "
                       "RDB$VIEW_BLR IS NULL")) {
        // The quotes make Firebird take the name exactly as the catalogue spells it, so a name
        // that is a reserved word or has small letters still works.
        std::vector<std::vector<std::string>> linhas =
            OrigemFirebirdTeste::Linhas(*conexao, "SELECT * FROM \"" + linha.front() + "\"");
        // Without an ORDER BY the rows may come in any order, which could change after an update.
        // Sorting lets two versions of a table be compared by content, and repeated rows still
        // count because they stay in the vector.
        std::sort(linhas.begin(), linhas.end());
        tabelas[linha.front()] = std::move(linhas);
    }
    conexao->Close();
    return tabelas;
}

// Base for the tests that look at more than one import or at the target's structure. Inicia starts
// the driver on the source, Importa runs one import and returns its refusals, and Alvo reads a
// single value from the target. A derived fixture can supply another seed through the constructor.
class DriverVorn : public OrigemFirebirdTeste::TTesteDriver<TDriverVorn> {
protected:
    explicit DriverVorn(std::string semente = Semente())
        : TTesteDriver("Vorn", &CriaOrigem, std::move(semente), "LOJA.vorn") {}

    // The order is one the data needs: the products' supplier codes come after both products and
    // suppliers, receivables after the clients, and payables after the suppliers.
    static constexpr const char* kImportacoes[] = {
        "Fornecedores",   "Produtos",      "Histósrico Produtos Fornecedor", "Clientes",
        "Contas a Receber", "Contas a Pagar", "Usuarios",
    };

    // The refused rows each import returns are not looked at here, since the fixture has some on
    // purpose: one client, one receivable and one payable.
    void ImportaTudo() {
        for (const char* nome : kImportacoes) {
            Importa(nome);
        }
    }
    // The delete rule of the target's foreign key ("" when there is none).
    std::string RegraDeExclusao(const std::string& chave) {
        // RDB$REF_CONSTRAINTS holds foreign keys only, so a primary key's name gives an empty text
        // too. The name must be in capitals, as the catalogue stores it.
        return Alvo("SELECT TRIM(RDB$DELETE_RULE) FROM RDB$REF_CONSTRAINTS WHERE RDB$CONSTRAINT_NAME = '" + chave +
                    "'");
    }
    // Looks in the catalogue instead of selecting the column, so a missing column gives false and
    // not an error.
    bool TemColunaClienteAntigo() {
        return Alvo("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'TGERPESSOA' AND "
                    "RDB$FIELD_NAME = 'IDCLIENTEANTIGO'") == "1";
    }
};

}  // namespace

TEST_F(DriverVorn, TheOpenReceivablesAndPayablesAreTheSourcesOwn) {
    Inicia();
    ImportaTudo();
    std::unique_ptr<TSQLConnection> origem = OrigemFirebirdTeste::Abre(Origem);
    // Every instalment of the documents with something still open, of the
    // clients the target got; card acquirers' documents left out.
    const std::string filtroReceber =
        " AND EXISTS (SELECT 1 FROM TRecParcela A WHERE A.Empresa = D.Empresa AND A.IdDocumento = D.IdDocumento "
        "AND A.ValorPendente > 0) AND NOT EXISTS (SELECT 1 FROM TFinAdquirente Q WHERE Q.IdAdquirente = D.IdCliente)";
    // The source is filtered by its own client numbers, and the list of imported clients is read
    // from IdClienteAntigo. The target's new ids would select the wrong documents here: client 5
    // of the source is client 1 there.
    const std::string receberAbertos = OrigemFirebirdTeste::ValorDosImportados(
        *origem,
        "SELECT CAST(CAST(SUM(P.ValorPendente) AS NUMERIC(18,2)) AS VARCHAR(30)) FROM TRecParcela P JOIN "
        "TRecDocumento D ON D.Empresa = P.Empresa AND D.IdDocumento = P.IdDocumento WHERE " +
            OrigemFirebirdTeste::DeClienteImportado("D.IdCliente") + filtroReceber,
        OrigemFirebirdTeste::ClientesImportados(*Leitura, "IdClienteAntigo"));
    // The pending instalments are 100.0050 + 60.0050 + 250.5050 = 410.5150, which rounds to
    // 410.52. The rounding has to come after the sum: rounding each instalment first would give
    // 100.01 + 60.01 + 250.51 = 410.53.
    EXPECT_EQ(receberAbertos, "410.52");
    EXPECT_EQ(Alvo("SELECT CAST(CAST(SUM(ValorPendente) AS NUMERIC(18,2)) AS VARCHAR(30)) FROM TRecParcela"),
              receberAbertos);
    // The payables of the suppliers the source has.
    const std::string pagar = OrigemFirebirdTeste::Soma(
        *origem, "P.ValorPendente",
        "TPagParcela P JOIN TPagDocumento D ON D.Empresa = P.Empresa AND D.IdDocumento = P.IdDocumento WHERE "
        "EXISTS (SELECT 1 FROM TPagFornecedor F WHERE F.IdFornecedor = D.IdFornecedor)");
    // One instalment of DUP 500 is open with 250.0050 and the other is fully paid, so the sum
    // rounds to 250.01.
    EXPECT_EQ(pagar, "250.01");
    EXPECT_EQ(Alvo("SELECT CAST(CAST(SUM(ValorPendente) AS NUMERIC(18,2)) AS VARCHAR(30)) FROM TPagParcela"), pagar);
    origem->Close();
}

TEST_F(DriverVorn, TheSourceKeepsItsRowsButTheDefaultCityOfSuppliersWithout) {
    // The source as it was, with supplier 11, the one without a city, in
    // 3998.
    const std::string esperada = Dir.File("ESPERADA.vorn");
    // The copy is made before the driver starts and is then changed by hand into what the source
    // should look like at the end. Copying after Inicia could already include changes made by the
    // driver.
    std::filesystem::copy_file(Origem, esperada);
    OrigemFirebirdTeste::Executa(esperada, {"UPDATE TPagFornecedor SET IdCidade = 3998 WHERE IdFornecedor = 11"});
    const auto tabelasEsperadas = Tabelas(esperada);
    // Guards the loop at the end: if the catalogue query found no tables, there would be nothing
    // to compare and the test would pass without checking anything.
    ASSERT_GT(tabelasEsperadas.size(), 20u);
    // Makes sure the update on the copy did change something. If supplier 11 already had city
    // 3998, the test could not tell whether the driver's pre-step ran.
    ASSERT_NE(tabelasEsperadas.at("TPAGFORNECEDOR"), Tabelas(Origem).at("TPAGFORNECEDOR"));
    Inicia();
    ImportaTudo();
    // The driver's connections are closed before the source is read again, so that what is
    // compared is the state the imports left behind.
    Fecha();
    const auto depois = Tabelas(Origem);
    // With equal sizes and every expected table found by name below, there can be no extra table
    // in the source either.
    ASSERT_EQ(depois.size(), tabelasEsperadas.size());
    for (const auto& [tabela, linhas] : tabelasEsperadas) {
        EXPECT_EQ(depois.at(tabela), linhas) << tabela;
    }
}

TEST_F(DriverVorn, StartedTwiceOnOneTargetItKeepsTheOldNumbersUntilItEnds) {
    Inicia();
    Importa("Fornecedores");
    Importa("Clientes");
    ASSERT_TRUE(TemColunaClienteAntigo());
    // Started again (the program opened a second time): the column is
    // there, and the old numbers in it still find the clients.
    Inicia();
    struct TCaso {
        int32_t Antigo;
        std::optional<int32_t> Novo;
    };
    // The old numbers 5, 7 and 9 became 1, 2 and 3 in the order they were imported. Client 8 was
    // refused because of its city and 0 belongs to no client, so both must give an empty result
    // and not some default number.
    const TCaso casos[] = {{5, 1}, {7, 2}, {9, 3}, {8, std::nullopt}, {0, std::nullopt}};
    for (const TCaso& caso : casos) {
        EXPECT_EQ(UDriverVorn::IdClienteNovo(caso.Antigo, Destino.Connection()), caso.Novo) << caso.Antigo;
    }
    // The import runs after the second start without importing the clients again, so it depends
    // entirely on the old numbers kept in the column. The one refusal is the receivable of client
    // 8.
    EXPECT_EQ(Importa("Contas a Receber").size(), 1u);
    EXPECT_EQ(Alvo("SELECT COUNT(*) FROM TRecDocumento"), "2");
    Fecha();
    // The end of the driver, and not the end of an import, removes the auxiliary column, so the
    // old numbers are available to every import of the session.
    DriverAtual->Finalizar();
    EXPECT_FALSE(TemColunaClienteAntigo());
    // Ended twice, there is nothing more to drop.
    EXPECT_NO_THROW(DriverAtual->Finalizar());
}

TEST_F(DriverVorn, TheSuspendedConstraintsComeBackAsTheTargetHeldThem) {
    Inicia();
    ImportaTudo();
    // The seed's receivable keys cascade on delete.
    EXPECT_EQ(RegraDeExclusao("TRECDOCUMENTO_FK2"), "CASCADE");
    EXPECT_EQ(RegraDeExclusao("TRECPARCELA_IDCLIENTE_FK"), "CASCADE");
    // This key comes from the schema fixture with another rule than the two above. Expecting
    // RESTRICT here shows that each key returns with its own rule and that CASCADE is not applied
    // to all of them.
    EXPECT_EQ(RegraDeExclusao("ADQUIRENTE_IDCLIENTE_FK"), "RESTRICT");
    // The two keys are only compared with each other, and a missing key gives an empty text. The
    // next line is therefore needed: without it, two keys that were never put back would count as
    // equal.
    EXPECT_EQ(RegraDeExclusao("TGERACESSO_FK1"), RegraDeExclusao("TGERAUTONOMIAS_FK1"));
    EXPECT_FALSE(RegraDeExclusao("TGERACESSO_FK1").empty());
    // The keys hold again: a document of no client is turned away.
    EXPECT_ANY_THROW(Destino.Connection().ExecuteDirect(
        "UPDATE TRecDocumento SET IdCliente = 9999 WHERE IdDocumento = (SELECT MIN(IdDocumento) FROM TRecDocumento)"));
}

TEST_F(DriverVorn, RightsOfAUserTheTargetDidNotGetGoBeforeTheirKeyIsMadeAgain) {
    // A right of user 3, whom the source's users do not hold.
    NovaOrigem("LOJA3.vorn", {"ALTER TABLE TGerAcesso DROP CONSTRAINT TGERACESSO_FK1",
                              "INSERT INTO TGerAcesso (IdUsuario, Modulo) VALUES (3, 'ESTOQUE')"});
    // The source's own key had to be dropped before the right of user 3 could be inserted. The
    // driver then copies that right while the target's key is suspended, and has to deal with it
    // before the key can be made again.
    Inicia();
    // No refusal is expected: the right is not one of the import's rows, so its removal is not
    // reported as a refused user.
    EXPECT_TRUE(Importa("Usuarios").empty());
    EXPECT_EQ(Alvo("SELECT CAST(LIST(IdUsuario, ',') AS VARCHAR(100)) FROM (SELECT IdUsuario FROM TGerAcesso "
                   "ORDER BY IdUsuario)"),
              "1,2");
    // A foreign key cannot be created over a row that points to no user, so its presence confirms
    // that the right of user 3 went first.
    EXPECT_FALSE(RegraDeExclusao("TGERACESSO_FK1").empty());
}

namespace {

// A named key of the target as the ERP defines it, and when the driver
// holds it dropped: from the start of its import to its end, or only
// inside the receivables' pre-step.
struct TChaveDoERP {
    const char* Nome;
    const char* Tabela;
    // Separated by commas without blanks, as the catalogue lines have them; ComVirgulas adds the
    // blanks for the SQL.
    const char* Colunas;
    const char* Referida;  // "" for the primary key
    const char* ColunasReferidas;
    // True adds ON UPDATE CASCADE to the key's SQL. When it is false the clause is left out and
    // the catalogue shows RESTRICT.
    bool NaAtualizacaoEmCascata;
    // True for a key that is dropped and made again inside the pre-step, so it is already back
    // when the rows begin. False means it stays away until the import ends.
    bool SoNoPasso;
};

// Used in three ways: to create the keys in the target, to build the catalogue lines expected for
// them, and to work out which are away during an import. The kind of key comes from Referida and
// not from the name: TRECDEBITOCLIENTE_PK1 and TESTPRODUTO_PK12 are foreign keys, and
// TRECDEBITOCLIENTE_PK is the only primary key.
const TChaveDoERP kChavesDoERP[] = {
    {"TRECDOCUMENTO_FK2", "TRECDOCUMENTO", "IDCLIENTE", "TGERPESSOA", "IDPESSOA", false, false},
    {"TRECPARCELA_IDCLIENTE_FK", "TRECPARCELA", "IDCLIENTE", "TGERPESSOA", "IDPESSOA", false, false},
    {"TRECDEBITOCLIENTE_PK1", "TRECDEBITOCLIENTE", "IDCLIENTE", "TGERPESSOA", "IDPESSOA", false, false},
    {"TRECDEBITOCLIENTE_PK", "TRECDEBITOCLIENTE", "EMPRESA,IDCLIENTE,ANO,MES", "", "", false, false},
    {"ADQUIRENTE_IDCLIENTE_FK", "TFINADQUIRENTE", "IDADQUIRENTE", "TGERPESSOA", "IDPESSOA", true, true},
    {"TGERACESSO_FK1", "TGERACESSO", "IDUSUARIO", "TGERUSUARIO", "IDUSUARIO", false, false},
    {"TGERAUTONOMIAS_FK1", "TGERAUTONOMIAS", "IDUSUARIO", "TGERUSUARIO", "IDUSUARIO", false, false},
    {"TPAGFORNECEDOR_FK03", "TPAGFORNECEDOR", "IDUSUARIO", "TGERUSUARIO", "IDUSUARIO", false, false},
    {"TESTPRODUTO_PK12", "TESTPRODUTO", "IDFORNECEDOR", "TPAGFORNECEDOR", "IDFORNECEDOR", false, false},
};

// The key's line in the catalogue: every foreign key cascades on delete,
// one without an update clause restricts.
std::string LinhaDaChave(const TChaveDoERP& c) {
    // The text must equal the line OrigemFirebirdTeste::Catalogo writes, character for character.
    // TRECDOCUMENTO_FK2 gives "KEY TRECDOCUMENTO_FK2|FOREIGN
    // KEY|TRECDOCUMENTO|IDCLIENTE|TGERPESSOA|IDPESSOA|RESTRICT|CASCADE". A primary key leaves its
    // last four fields empty but keeps the separators, so its line ends in "||||".
    const bool estrangeira = *c.Referida != 0;
    return std::string("KEY ") + c.Nome + "|" + (estrangeira ? "FOREIGN KEY" : "PRIMARY KEY") + "|" + c.Tabela + "|" +
           c.Colunas + "|" + c.Referida + "|" + c.ColunasReferidas + "|" +
           (estrangeira ? (c.NaAtualizacaoEmCascata ? "CASCADE" : "RESTRICT") : "") + "|" +
           (estrangeira ? "CASCADE" : "");
}

std::string ComVirgulas(std::string colunas) {
    // The search goes on two places after the comma just replaced, past the new comma and its
    // blank. For "EMPRESA,IDCLIENTE" the comma is at 7 and the next search begins at 9; starting
    // again at 7 would find the same comma for ever.
    for (size_t i = colunas.find(','); i != std::string::npos; i = colunas.find(',', i + 2)) {
        colunas.replace(i, 1, ", ");
    }
    return colunas;
}

// A target holding every key as the ERP defines it: the schema fixture's
// four that differ are made again, the clients' debts get their period.
std::string SementeComAsChavesDoERP() {
    // The existing constraints go first because their names are used again in the loop below.
    // IdCliente is removed and added again as NOT NULL, and Ano and Mes are added the same way,
    // because a primary key accepts no column that allows nulls.
    std::string semente = Conformidade::CidadesPadrao() + Conformidade::GrupoGeral("VORN") +
                          "ALTER TABLE TFinAdquirente DROP CONSTRAINT ADQUIRENTE_IDCLIENTE_FK;\n"
                          "ALTER TABLE TGerAcesso DROP CONSTRAINT TGERACESSO_FK1;\n"
                          "ALTER TABLE TGerAutonomias DROP CONSTRAINT TGERAUTONOMIAS_FK1;\n"
                          "ALTER TABLE TRecDebitoCliente DROP CONSTRAINT TRECDEBITOCLIENTE_PK;\n"
                          "ALTER TABLE TRecDebitoCliente DROP IdCliente;\n"
                          "ALTER TABLE TRecDebitoCliente ADD IdCliente INTEGER NOT NULL;\n"
                          "ALTER TABLE TRecDebitoCliente ADD Ano INTEGER NOT NULL;\n"
                          "ALTER TABLE TRecDebitoCliente ADD Mes INTEGER NOT NULL;\n";
    // One statement per key. The acquirers' entry ends in "REFERENCES TGERPESSOA (IDPESSOA) ON
    // UPDATE CASCADE ON DELETE CASCADE;", while the other foreign keys have no update clause. This
    // has to stay in step with LinhaDaChave, which states what the catalogue should show for the
    // same entry.
    for (const TChaveDoERP& c : kChavesDoERP) {
        const bool estrangeira = *c.Referida != 0;
        semente += std::string("ALTER TABLE ") + c.Tabela + " ADD CONSTRAINT " + c.Nome +
                   (estrangeira ? " FOREIGN KEY (" : " PRIMARY KEY (") + ComVirgulas(c.Colunas) + ")";
        if (estrangeira) {
            semente += std::string(" REFERENCES ") + c.Referida + " (" + c.ColunasReferidas + ")" +
                       (c.NaAtualizacaoEmCascata ? " ON UPDATE CASCADE" : "") + " ON DELETE CASCADE";
        }
        semente += ";\n";
    }
    return semente;
}

// Repeats the DriverVorn setting over a target that holds all the keys in kChavesDoERP, and
// compares whole catalogues instead of single rules. ComecaImportacao and MataOPrograma let a test
// stop an import halfway and start the driver again on the same target.
class DriverVornSobreOERP : public DriverVorn {
protected:
    DriverVornSobreOERP() : DriverVorn(SementeComAsChavesDoERP()) {}

    std::set<std::string> Catalogo() { return OrigemFirebirdTeste::Catalogo(*Leitura); }
    // The target's catalogue is the one given: the lines each lacks.
    void ConfereCatalogo(const std::set<std::string>& esperado, const char* quando) {
        // The catalogue is read once and compared in both directions: the first check shows lines
        // that should not be there, the second those that are missing. Checking the differences
        // instead of the two sets keeps a failure message down to the lines that matter.
        const std::set<std::string> agora = Catalogo();
        EXPECT_EQ(OrigemFirebirdTeste::SoEm(agora, esperado), std::set<std::string>{}) << quando;
        EXPECT_EQ(OrigemFirebirdTeste::SoEm(esperado, agora), std::set<std::string>{}) << quando;
    }
    // The keys' lines of a catalogue.
    static std::set<std::string> Chaves(const std::set<std::string>& catalogo) {
        std::set<std::string> chaves;
        for (const std::string& linha : catalogo) {
            // Searching backwards from position 0 can only match at the beginning of the line, so
            // this is a test for the prefix and not for "KEY " anywhere in the text.
            if (linha.rfind("KEY ", 0) == 0) {
                chaves.insert(linha);
            }
        }
        return chaves;
    }
    // Runs the import's pre-steps as the import does, and no further.
    void ComecaImportacao(const std::string& nome) {
        // The query is opened before the routine is created and started. The routine is kept in
        // Rotinas, so the import stays under way when the method returns and several can be begun
        // one after the other.
        TImplementacao& implementacao = Implementacao(nome);
        implementacao.Abre();
        Rotinas.push_back(implementacao.ClasseRotina->Cria(implementacao.GetConexao(), implementacao.ClasseLeitor,
                                                           &Destino.Connection()));
        Rotinas.back()->Iniciar();
    }
    // The program killed: neither rows nor post-steps ran, and what the
    // driver held in memory is gone with it.
    void MataOPrograma() {
        // The routines go before the connections are closed, since they were given the address of
        // the target's connection. Clearing Registro then removes what the driver remembered, so
        // that the next start cannot rely on it.
        Rotinas.clear();
        Fecha();
        Registro.Limpa();
    }

    // As a member of the derived class it is destroyed before the base's members, so a test that
    // ends early still releases the routines while the target's connection exists.
    std::vector<std::unique_ptr<TRotinaImportacao>> Rotinas;
};

}  // namespace

TEST_F(DriverVornSobreOERP, KilledBetweenItsStepsTheNextStartPutsTheTargetsCatalogueBack) {
    const std::set<std::string> antes = Catalogo();
    for (const TChaveDoERP& chave : kChavesDoERP) {
        // Checks that the seed took effect for each key. Otherwise the erase further down would
        // quietly remove nothing and the comparison would rest on keys that were never there.
        ASSERT_EQ(antes.count(LinhaDaChave(chave)), 1u) << LinhaDaChave(chave);
    }
    Inicia();
    // Started, the target has the clients' old numbers' column and
    // nothing else changed.
    const std::set<std::string> iniciado = Catalogo();
    EXPECT_EQ(OrigemFirebirdTeste::SoEm(iniciado, antes), std::set<std::string>{"COLUMN TGERPESSOA.IDCLIENTEANTIGO|8|0"});
    EXPECT_TRUE(OrigemFirebirdTeste::SoEm(antes, iniciado).empty());

    // During the receivables and the users: their keys are away, the
    // acquirers' is back already, no other key moved.
    ComecaImportacao("Contas a Receber");
    ComecaImportacao("Usuarios");
    // The expected state is worked out from the catalogue after the start: of the nine keys in the
    // table, the eight not limited to the pre-step are removed and the acquirers' stays. Any other
    // key of the target has to be there unchanged.
    std::set<std::string> semAsChaves = Chaves(iniciado);
    for (const TChaveDoERP& chave : kChavesDoERP) {
        if (!chave.SoNoPasso) {
            semAsChaves.erase(LinhaDaChave(chave));
        }
    }
    EXPECT_EQ(Chaves(Catalogo()), semAsChaves);

    MataOPrograma();
    // No post-step ran and the memory was cleared, so this start has to put the keys back from
    // what outlives the process.
    Inicia();
    ConfereCatalogo(iniciado, "started again");

    // Run to their ends, the imports leave it so too; closing the program
    // leaves it as it was before the driver.
    for (const char* nome : {"Usuarios", "Fornecedores", "Clientes", "Contas a Receber"}) {
        Importa(nome);
    }
    ConfereCatalogo(iniciado, "after the imports");
    // Until now the comparisons were with the catalogue after the start, which includes the column
    // of the old client numbers. Ending the driver removes that column, so the last one is with
    // the catalogue taken before it.
    DriverAtual->Finalizar();
    ConfereCatalogo(antes, "closed");
}

TEST_F(DriverVornSobreOERP, AReceivablesPreStepThatFailsAfterItsDropsPutsEveryKeyBack) {
    // The source's accounts have a column the target's lack: their copy,
    // the pre-step's last, fails.
    NovaOrigem("LOJA2.vorn", {"ALTER TABLE TCtaConta ADD SoNaOrigem INTEGER"});
    Inicia();
    // Taken after the start, so that the auxiliary column is part of the expected catalogue and
    // only the effect of the failed pre-step can show as a difference.
    const std::set<std::string> iniciado = Catalogo();
    Importa("Fornecedores");
    Importa("Clientes");
    // The failure comes at the last copy, when the receivables' keys have already been dropped.
    // The comparison that follows therefore fails if the error leaves any of them out of the
    // target.
    EXPECT_ANY_THROW(Importa("Contas a Receber"));
    ConfereCatalogo(iniciado, "after the failed import");
}

TEST_F(DriverVorn, ReceivablesAndPayablesOfASecondSourceCompanyLandUnderTheTargetsCompany) {
    NovaOrigem("LOJA2.vorn",
               {"INSERT INTO TRecDocumento (Empresa, IdDocumento, IdTipo, IdCliente, Emissao, Valor, Documento, "
                "Origem, QtdeParcela) VALUES (2, 1, 1, 7, '2026-01-14 00:00:00', 70, 'NF 200', 'VDA', 1)",
                "INSERT INTO TRecParcela (Empresa, IdParcela, IdDocumento, IdTipoDocumento, IdCliente, Parcela, "
                "Vencimento, Valor, ValorBaixado, ValorOriginal, Valido, IdPortador) VALUES (2, 11, 1, 1, 7, 1, "
                "'2026-02-14', 70, 0, 70, 'S', 1)",
                "INSERT INTO TPagDocumento (Empresa, IdDocumento, IdFornecedor, IdTipo, IdTipoDespesa, Documento, "
                "Origem, Emissao, Valor, QtdeParcela, Usuario) VALUES (2, 1, 10, 1, 1, 'DUP 600', 'PAG', "
                "'2026-03-03', 30, 1, 'MARIA')",
                "INSERT INTO TPagParcela (Empresa, IdParcela, IdDocumento, Parcela, Vencimento, Valor, ValorBaixado, "
                "ValorPendente) VALUES (2, 1, 1, 1, '2026-04-03', 30, 0, 30)"});
    Inicia();
    // Only the imports these accounts depend on are run, with suppliers and clients before the
    // documents that refer to them.
    for (const char* nome : {"Fornecedores", "Clientes", "Contas a Receber", "Contas a Pagar"}) {
        Importa(nome);
    }
    struct TCaso {
        const char* Documentos;
        const char* Parcelas;
        std::vector<std::vector<std::string>> Linhas;
    };
    // The target's one company is 1; each document with its own instalments.
    const TCaso casos[] = {
        {"TRecDocumento",
         "TRecParcela",
         {{"1", "NF 100", "1", "0.0000"},
          {"1", "NF 100", "1", "100.0050"},
          {"1", "NF 100", "1", "60.0050"},
          {"1", "NF 101", "1", "250.5050"},
          {"1", "NF 200", "1", "70.0000"}}},
        {"TPagDocumento",
         "TPagParcela",
         {{"1", "DUP 500", "1", "0.0000"}, {"1", "DUP 500", "1", "250.0050"}, {"1", "DUP 600", "1", "30.0000"}}},
    };
    for (const TCaso& caso : casos) {
        // The join uses the document and the company, so an instalment attached to the wrong
        // document would appear beside the wrong name. The last column is text, and so is its
        // order: "100.0050" comes before "60.0050" because 1 sorts before 6.
        EXPECT_EQ(OrigemFirebirdTeste::Linhas(
                      *Leitura, std::string("SELECT D.Empresa, D.Documento, P.Empresa, CAST(P.ValorPendente AS "
                                            "VARCHAR(30)) FROM ") +
                                    caso.Documentos + " D JOIN " + caso.Parcelas +
                                    " P ON P.IdDocumento = D.IdDocumento AND P.Empresa = D.Empresa ORDER BY 2, 4"),
                  caso.Linhas)
            << caso.Documentos;
        // Needed beside the join, which would leave out an instalment that stayed under company 2
        // while its document moved to company 1. Counting the instalments directly finds such a
        // row.
        EXPECT_EQ(Alvo(std::string("SELECT COUNT(*) FROM ") + caso.Parcelas + " WHERE Empresa <> 1"), "0")
            << caso.Parcelas;
    }
}
