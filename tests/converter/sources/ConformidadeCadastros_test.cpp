// The master-data routines (suppliers, their product codes, groups,
// sub-groups, brands, classes, users) run by a driver of the test's own
// through the conformance suite: the source rows are written out in the
// source queries themselves, so the source database holds no table.
#include "converter/engine/UClasseProdutoVorn.h"
#include "converter/engine/UDriver.h"
#include "converter/engine/UFornecedorVorn.h"
#include "converter/engine/UGrupoProdutoVorn.h"
#include "converter/engine/UImportFornecedores.h"
#include "converter/engine/UImportGrupos.h"
#include "converter/engine/UImportUsuarios.h"
#include "converter/engine/UMarcaVorn.h"
#include "foundation/UUsuario.h"
#include "platform/DataSet.h"
#include "platform/SourceConnection.h"
#include "platform/SqlExpr.h"
#include "tests/converter/sources/ConformidadeDrivers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// --- readers ----------------------------------------------------------------

class TFornecedorTeste : public UFornecedorVorn::TFornecedor {
    DOV_ACTIVE_RECORD(TFornecedorTeste, UFornecedorVorn::TFornecedor)
public:
    // The field names read here are the column aliases of SQLFornecedores, so the two change
    // together. An id of 0 is passed on as it is: GAMA comes with 0 and is expected under 12, the
    // next after 10 and 11.
    void CarregaOrigem(TMemDataSet& ds) override {
        IdFornecedor = ds.FieldByName("ID").AsInteger();
        Nome = ds.FieldByName("NOME").AsString();
        CPFCNPJ = ds.FieldByName("DOC").AsString();
        // The expected rows show the mapping: 0 ends as Tipo "J" (ALFA) and 1 as "F" (BETO).
        Pessoa = uint8_t(ds.FieldByName("PESSOA").AsInteger());
        Ativo = ds.FieldByName("ATIVO").AsString() == "S";
        // The city is checked against the target when the row is imported. 3998 is found there,
        // while 424242 isn't, which gets supplier 20 refused.
        Endereco->IdCidade = ds.FieldByName("CIDADE").AsInteger();
        // Set here because the source query has no user column. The group, sub-group and brand
        // readers set none, and their rows are expected with IMPLANTACAO.
        Usuario = "IMPORTACAO";
    }
};

class TGrupoTeste : public UGrupoProdutoVorn::TGrupo {
    DOV_ACTIVE_RECORD(TGrupoTeste, UGrupoProdutoVorn::TGrupo)
public:
    void CarregaOrigem(TMemDataSet& ds) override {
        IdGrupo = ds.FieldByName("ID").AsInteger();
        Descricao = ds.FieldByName("NOME").AsString();
        std::string tipo = ds.FieldByName("TIPO").AsString();
        // A negative index means the text is no known type, and both fields then keep their
        // defaults. "XYZ" and the empty text are thus expected as 1/REV, while "ser" gives 3/SER,
        // so case doesn't matter. IdTipo and Tipo come from the same index and must stay a pair.
        if (int indice = UGrupoProdutoVorn::IndiceTipoGrupo(tipo); indice >= 0) {
            IdTipo = indice;
            Tipo = UGrupoProdutoVorn::TiposGrupo[size_t(indice)];
        }
    }
};

class TSubGrupoTeste : public UGrupoProdutoVorn::TSubGrupo {
    DOV_ACTIVE_RECORD(TSubGrupoTeste, UGrupoProdutoVorn::TSubGrupo)
public:
    void CarregaOrigem(TMemDataSet& ds) override {
        IdSubGrupo = ds.FieldByName("ID").AsInteger();
        Descricao = ds.FieldByName("NOME").AsString();
        // Searches the groups already in the target, so this import depends on the groups having
        // been imported first. "BEBIDAS" resolves to 1; "NENHUM" matches nothing, and AVULSOS is
        // expected with a null group, which the check query shows as -1.
        IdGrupo = IdGrupoPorDescricao(ds.FieldByName("GRUPO").AsString());
    }
};

class TMarcaTeste : public UMarcaVorn::TMarca {
    DOV_ACTIVE_RECORD(TMarcaTeste, UMarcaVorn::TMarca)
public:
    void CarregaOrigem(TMemDataSet& ds) override {
        IdMarca = ds.FieldByName("ID").AsInteger();
        Descricao = ds.FieldByName("NOME").AsString();
    }
};

class TUsuarioTeste : public TUsuario {
    DOV_ACTIVE_RECORD(TUsuarioTeste, TUsuario)
public:
    // This reader overrides LoadFromDataSet, where the others override CarregaOrigem. It sets no
    // id, and an empty login is passed on: MARIA is expected with her name as the login.
    void LoadFromDataSet(TMemDataSet& ds) override {
        Nome = ds.FieldByName("NOME").AsString();
        Usuario = ds.FieldByName("LOGIN").AsString();
        Senha = ds.FieldByName("SENHA").AsString();
        ADM = ds.FieldByName("ADM").AsString() == "S";
    }
};

// --- the driver ---------------------------------------------------------------

const std::string SQLFornecedores = Conformidade::Linhas(
    {{"ID", "INTEGER"}, {"NOME", "VARCHAR(60)"}, {"DOC", "VARCHAR(20)"}, {"PESSOA", "INTEGER"}, {"ATIVO", "CHAR(1)"},
     {"CIDADE", "INTEGER"}},
    {{"10", "'ALFA DISTRIBUIDORA'", "'12345678000195'", "0", "'S'", "3998"},
     {"11", "'BETO DA SILVA'", "'52998224725'", "1", "'N'", "3998"},
     {"20", "'SEM CIDADE'", "''", "0", "'S'", "424242"},
     {"0", "'GAMA'", "''", "0", "'S'", "3998"}});

// No test reader maps these columns: the driver hands them to the engine's own TProdutoFornecedor,
// so the aliases must be the names that reader looks for. The rows refer to suppliers 10 and 11,
// which the supplier import writes first. An IdGrupoIcms of 0 is expected as null, seen as -1 in
// the check query.
const std::string SQLProdutoFornecedor = Conformidade::Linhas(
    {{"IdProduto", "INTEGER"}, {"IdFornecedor", "INTEGER"}, {"IdGrupoIcms", "INTEGER"},
     {"QtdeEmbalagem", "NUMERIC(18,4)"}, {"CodCEST", "VARCHAR(10)"}, {"Codigo", "VARCHAR(60)"},
     {"CodNCM", "VARCHAR(10)"}, {"IcmsPropriopRedBC", "DOUBLE PRECISION"}, {"IcmsPropriopICMS", "DOUBLE PRECISION"},
     {"IcmsSubDevidoManual", "CHAR(1)"}, {"IcmsSubDevidopRedBC", "DOUBLE PRECISION"},
     {"IcmsSubDevidopMVA", "DOUBLE PRECISION"}, {"IcmsSubDevidopICMS", "DOUBLE PRECISION"},
     {"Med_vPMC", "DOUBLE PRECISION"}, {"Med_cProdANVISA", "VARCHAR(20)"}},
    {{"1", "10", "2", "12", "'0100100'", "'CX-12'", "'22030000'", "0", "17", "'N'", "0", "0", "0", "0", "''"},
     {"1", "11", "0", "1", "''", "'UN'", "''", "0", "0", "'S'", "10", "35.5", "18", "9.9", "'1234567890123'"},
     {"2", "10", "0", "6", "''", "'CX-6'", "''", "0", "0", "'N'", "0", "0", "0", "0", "''"}});

// The order of the rows matters: BEBIDAS takes id 1, so REPETIDO, also 1, is refused, and LIMPEZA
// with 0 gets 3, the next free id. That makes four rows read and three written.
const std::string SQLGrupos = Conformidade::Linhas({{"ID", "INTEGER"}, {"NOME", "VARCHAR(60)"}, {"TIPO", "VARCHAR(3)"}},
                                     {{"1", "'BEBIDAS'", "''"},
                                      {"2", "'SERVICOS'", "'ser'"},
                                      {"1", "'REPETIDO'", "''"},
                                      {"0", "'LIMPEZA'", "'XYZ'"}});

// Same pattern as the groups, with id 2 repeated. The third column holds the group's description,
// not its id, to put the look-up in TSubGrupoTeste to use.
const std::string SQLSubGrupos = Conformidade::Linhas({{"ID", "INTEGER"}, {"NOME", "VARCHAR(60)"}, {"GRUPO", "VARCHAR(60)"}},
                                        {{"1", "'CERVEJAS'", "'BEBIDAS'"},
                                         {"2", "'INSTALACAO'", "'SERVICOS'"},
                                         {"2", "'REPETIDO'", "'BEBIDAS'"},
                                         {"0", "'AVULSOS'", "'NENHUM'"}});

// The two zeros come first and are given 1 and 2, so REPETIDA finds its own id 1 already taken and
// is refused. OMO keeps 7, which shows that a free id from the source is left alone.
const std::string SQLMarcas = Conformidade::Linhas({{"ID", "INTEGER"}, {"NOME", "VARCHAR(60)"}},
                                     {{"0", "'NESTLÉ'"}, {"0", "'AMBEV'"}, {"1", "'REPETIDA'"}, {"7", "'OMO'"}});

// Read by the engine's own class reader, so the aliases follow its names. No row has id 0, which
// is why this is the one import here whose second run must write nothing.
const std::string SQLClasses = Conformidade::Linhas(
    {{"IdClasse", "INTEGER"}, {"Descricao", "VARCHAR(60)"}, {"Ajuste", "CHAR(1)"},
     {"AjustePercentual", "NUMERIC(18,4)"}, {"Desconto", "CHAR(1)"}, {"DescontoPercentual", "NUMERIC(18,4)"},
     {"Usuario", "VARCHAR(40)"}, {"ComissaoEspecial", "CHAR(1)"}, {"ComissaoVista", "DOUBLE PRECISION"},
     {"ComissaoPrazo", "DOUBLE PRECISION"}, {"MargemLucro", "DOUBLE PRECISION"}, {"Imagem", "INTEGER"},
     {"IdsComplementos", "VARCHAR(100)"}, {"Monitorado", "CHAR(1)"}, {"Mobile", "CHAR(1)"}},
    {{"1", "'BEBIDAS'", "'S'", "2.5", "'N'", "0", "'ANA'", "'S'", "3", "4", "30", "-1", "''", "'N'", "'S'"},
     {"2", "'FRIOS'", "'N'", "0", "'S'", "10", "'ANA'", "'N'", "0", "0", "0", "5", "'1,2'", "'S'", "'N'"},
     {"1", "'REPETIDA'", "'N'", "0", "'N'", "0", "''", "'N'", "0", "0", "0", "-1", "''", "'N'", "'N'"}});

const std::string SQLUsuarios = Conformidade::Linhas(
    {{"NOME", "VARCHAR(40)"}, {"LOGIN", "VARCHAR(40)"}, {"SENHA", "VARCHAR(40)"}, {"ADM", "CHAR(1)"}},
    {{"'JOAO'", "'joao'", "'segredo'", "'S'"}, {"'MARIA'", "''", "'1234'", "'N'"}});

// Has no opening code of its own: TDriverDeLinhas opens the source and then calls
// AdicionaImportacoes, by which time the connection is set.
class TDriverCadastrosTeste : public Conformidade::TDriverDeLinhas {
protected:
    // The order of these calls is the button order, which the suite compares with the list in
    // Importacoes. It is also the order in which the cases run the imports, so suppliers stay
    // ahead of their products and groups ahead of sub-groups.
    void AdicionaImportacoes() override {
        AdicionaImplementacao(TImportFornecedores::ClassInfo(), TFornecedorTeste::ClassInfo(), nullptr,
                              SQLFornecedores);
        AdicionaImplementacao(TImportProdutoFornecedor::ClassInfo(), UFornecedorVorn::TProdutoFornecedor::ClassInfo(),
                              nullptr, SQLProdutoFornecedor);
        AdicionaImplementacao(TImportGrupos::ClassInfo(), TGrupoTeste::ClassInfo(), nullptr, SQLGrupos);
        AdicionaImplementacao(TImportSubGrupos::ClassInfo(), TSubGrupoTeste::ClassInfo(), nullptr, SQLSubGrupos);
        AdicionaImplementacao(TImportMarcas::ClassInfo(), TMarcaTeste::ClassInfo(), nullptr, SQLMarcas);
        AdicionaImplementacao(TImportClasses::ClassInfo(), UClasseProdutoVorn::TClasseProduto::ClassInfo(), nullptr,
                              SQLClasses);
        AdicionaImplementacao(TImportUsuarios::ClassInfo(), TUsuarioTeste::ClassInfo(), nullptr, SQLUsuarios);
    }
};

class TContextoCadastros : public Conformidade::TContextoDriver {
public:
    std::string Nome() const override { return "CadastrosTeste"; }
    TClasseDriver Classe() const override { return ClasseDriver<TDriverCadastrosTeste>(); }
    // An empty database is enough because the queries built by Linhas select from RDB$DATABASE, a
    // system table with one row. The path is left in the answers for the driver to receive when it
    // asks for its source.
    void PreparaOrigem(const std::string& pasta, TRespostasOrigem& respostas) const override {
        respostas.Arquivo = Conformidade::CriaOrigemVazia(pasta);
    }
    // Each entry holds the import's name, rows read, rows written, the start of each refusal
    // message, the rows gained per table, and queries with their exact result. Read must equal
    // written plus refused, as in 4 = 3 + 1 for the suppliers. Just the start of a message is
    // compared, so "Grupo: 1 Mensagem: " pins the refused row and leaves the rest of the text
    // free. A table that isn't listed is expected to gain nothing.
    std::vector<Conformidade::TImportacaoEsperada> Importacoes() const override {
        return {
            {"Fornecedores", 4, 3,
             {"Fornecedor: 20 Mensagem: Cidade não localizada !!! (Id: 424242)"},
             {{"TPAGFORNECEDOR", 3}},
             {{"SELECT IdFornecedor, Nome, Empresa, Tipo, CPFCNPJ, Numero, IdCidade, CEP, Status, Colaborador, Usuario "
               "FROM TPagFornecedor ORDER BY IdFornecedor",
               {{"10", "ALFA DISTRIBUIDORA", "1", "J", "12345678000195", "S/N", "3998", "78005000", "A", "N",
                 "IMPORTACAO"},
                {"11", "BETO DA SILVA", "1", "F", "52998224725", "S/N", "3998", "78005000", "I", "N", "IMPORTACAO"},
                {"12", "GAMA", "1", "J", "", "S/N", "3998", "78005000", "A", "N", "IMPORTACAO"}}}}},
            {"Histósrico Produtos Fornecedor", 3, 3, {}, {{"TESTPRODUTOFORNECEDOR", 3}},
             {{"SELECT IdProduto, IdFornecedor, Codigo, CAST(QtdeEmbalagem AS VARCHAR(30)), COALESCE(IdGrupoIcms, -1), "
               "CodNCM, CodCEST, IcmsSubDevidoManual, CAST(IcmsSubDevidopMVA * 10 AS INTEGER), Med_cProdANVISA "
               "FROM TEstProdutoFornecedor ORDER BY IdProduto, IdFornecedor, Codigo",
               {{"1", "10", "CX-12", "12.0000", "2", "22030000", "0100100", "N", "0", ""},
                {"1", "11", "UN", "1.0000", "-1", "", "", "S", "355", "1234567890123"},
                {"2", "10", "CX-6", "6.0000", "-1", "", "", "N", "0", ""}}}}},
            {"Grupos", 4, 3, {"Grupo: 1 Mensagem: "}, {{"TESTGRUPO", 3}},
             {{"SELECT IdGrupo, Descricao, IdTipo, Tipo, Usuario FROM TEstGrupo ORDER BY IdGrupo",
               {{"1", "BEBIDAS", "1", "REV", "IMPLANTACAO"},
                {"2", "SERVICOS", "3", "SER", "IMPLANTACAO"},
                {"3", "LIMPEZA", "1", "REV", "IMPLANTACAO"}}}}},
            {"Sub-Grupos", 4, 3, {"Sub-Grupo: 2 Mensagem: "}, {{"TESTSUBGRUPO", 3}},
             {{"SELECT IdSubGrupo, COALESCE(IdGrupo, -1), Descricao, Usuario, Ativo FROM TEstSubGrupo "
               "ORDER BY IdSubGrupo",
               {{"1", "1", "CERVEJAS", "IMPLANTACAO", "S"},
                {"2", "2", "INSTALACAO", "IMPLANTACAO", "S"},
                {"3", "-1", "AVULSOS", "IMPLANTACAO", "S"}}}}},
            {"Marcas", 4, 3, {"Marca: 1 Mensagem: "}, {{"TESTMARCA", 3}},
             {{"SELECT IdMarca, Descricao, Usuario FROM TEstMarca ORDER BY IdMarca",
               {{"1", "NESTLÉ", "IMPLANTACAO"}, {"2", "AMBEV", "IMPLANTACAO"}, {"7", "OMO", "IMPLANTACAO"}}}}},
            {"Classes", 3, 2, {"Classe: 1 Mensagem: "}, {{"TESTCLASSE", 2}},
             {{"SELECT IdClasse, Descricao, Ajuste, CAST(AjustePercentual AS VARCHAR(30)), Desconto, "
               "CAST(DescontoPercentual AS VARCHAR(30)), Usuario, ComissaoEspecial, Imagem, IdsComplementos, "
               "Monitorado, Mobile FROM TEstClasse ORDER BY IdClasse",
               {{"1", "BEBIDAS", "S", "2.5000", "N", "0.0000", "ANA", "S", "-1", "", "N", "S"},
                {"2", "FRIOS", "N", "0.0000", "S", "10.0000", "ANA", "N", "5", "1,2", "S", "N"}}}}},
            {"Usuarios", 2, 2, {}, {{"TGERUSUARIO", 2}},
             {{"SELECT IdUsuario, Nome, Usuario, ADM, Tipo FROM TGerUsuario ORDER BY IdUsuario",
               {{"1", "JOAO", "joao", "S", "U"}, {"2", "MARIA", "MARIA", "N", "U"}}}}},
        };
    }
    // A reason returned here relaxes the second run from "writes nothing" to "writes no more than
    // the first". The text is shown when that check fails.
    Conformidade::TPeculiaridade ReimportacaoGravaDeNovo(const std::string& importacao) const override {
        // Names are compared letter by letter, "Histósrico" included, so they have to match the
        // entries in Importacoes and the name the engine gives the import.
        if (importacao == "Fornecedores" || importacao == "Histósrico Produtos Fornecedor") {
            return {true, "rows with a key are written again over themselves (update or insert)"};
        }
        if (importacao == "Usuarios") {
            return {true, "a user always gets a new id, so it is written again"};
        }
        // Covers groups, sub-groups and brands: LIMPEZA comes with 0 again and takes another id,
        // whereas the rows with an id of their own find it in use.
        if (importacao != "Classes") {
            return {true, "a row without an id gets the next free one, so it is written again"};
        }
        // An empty answer means no exception, so Classes must write nothing the second time.
        return {};
    }
};

// The test parameter is this object's address, so it has to live until the last test has run.
const TContextoCadastros Contexto;

}  // namespace

// The name generator turns Nome() into part of the test's name, so it must be unique among the
// contexts used together and hold just characters GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(CadastrosTeste, ConformidadeDriver, ::testing::Values(&Contexto),
                         Conformidade::NomeDoContexto);
