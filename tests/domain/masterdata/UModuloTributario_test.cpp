/*
 * Runs the static tax lookups in two states: with no module started, where each must give its
 * empty result, and with a TModuloTributario started over a test database. ModuloTributarioAtivo
 * links the two: Inicia points it at the running module and Finaliza sets it back to null. Running
 * lookups answer from data the module holds, so rows that a test wants visible from the start are
 * inserted before Inicia. Rows that arrive later show up only after a save or an event makes the
 * module reload.
 */
#include "domain/masterdata/UModuloTributario.h"

#include "domain/masterdata/UCEST.h"
#include "domain/masterdata/UCFOP.h"
#include "domain/masterdata/UICMS.h"
#include "foundation/DovFirebird.h"
#include "foundation/UParametros.h"
#include "platform/SqlExpr.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Binds the values by position, so valores must follow the order of the ? marks and hold no more
// entries than there are marks.
void Executa(const std::string& sql, const std::vector<Variant>& valores = {}) {
    IQueryPtr q = NewQuery();
    q->SQL().SetText(sql);
    for (size_t i = 0; i < valores.size(); ++i) {
        q->Params()[int(i)].SetValue(valores[i]);
    }
    q->ExecSQL();
}

// The description comes last here because it has a default, but it is bound third, ahead of the
// two rates, to match the column list. One CEST may be inserted several times with different NCM
// prefixes.
void InsereCEST(const std::string& cest, const std::string& ncm, double mva, double mva1,
                const std::string& descricao = "CEST") {
    Executa("INSERT INTO TEstCEST (CEST, NCM, Descricao, AliqMVA, AliqMVA1) VALUES (?, ?, ?, ?, ?)",
            {cest, ncm, descricao, mva, mva1});
}

// Stock movement is stored as the text S or N, which LocalizaCFOP hands back as a bool. An empty
// relacionada stands for a code without a counterpart.
void InsereCFOP(const std::string& codigo, const std::string& descricao, const std::string& relacionada,
                const std::string& movimenta) {
    Executa("INSERT INTO TGerCFOP (Codigo, Descricao, IdRelacionada, MovimentaEstoque) VALUES (?, ?, ?, ?)",
            {codigo, descricao, relacionada, movimenta});
}

// Interstate rates: 12% between the states given, the internal rate in the
// origin's own column.
void InsereTabelaICMS(const std::string& origem, double interna, const std::vector<std::string>& destinos,
                      double interestadual) {
    // Column names cannot be bound as parameters, so the state codes become part of the statement
    // text. Each turn of the loop adds one column, one mark and one value, which keeps the three
    // in step. MT, 17, {SP, RS}, 12 gives Origem = MT, DESTINO_MT = 17, DESTINO_SP = 12 and
    // DESTINO_RS = 12. The origin must not appear among destinos, or its column would be named
    // twice.
    std::string colunas = "Origem, DESTINO_" + origem;
    std::string marcas = "?, ?";
    std::vector<Variant> valores{origem, interna};
    for (const std::string& destino : destinos) {
        colunas += ", DESTINO_" + destino;
        marcas += ", ?";
        valores.emplace_back(interestadual);
    }
    Executa("INSERT INTO TGerIcms (" + colunas + ") VALUES (" + marcas + ")", valores);
}

// Writes only the group's own row. Its rates per state come from InsereAliquotas, so a group left
// at this point has none and makes the lookup fall back on the interstate table.
void InsereGrupo(int id) {
    Executa("INSERT INTO TEstTributacao (IdTributacao, Tipo, Descricao, LimiteMaximo, AproveitarCredito) "
            "VALUES (?, 0, 'GRUPO', 0, 'S')",
            {id});
}

// Adds one group's rates for one state. The same row can serve in two roles: the purchase rates
// are read when the state is the origin, the sale, reduction, ST and CBenef values when it is the
// destination.
void InsereAliquotas(int id, const std::string& uf, double compra, double compraRed, double venda, double reducao,
                     double stReducao, double stAliquota, const std::string& cbenef) {
    Executa("INSERT INTO TEstTributacaoEstados (IdTributacao, Estado, AliqCompra, AliqCompraRed, AliqVenda, "
            "AliqReducao, IcmsST_Reducao, IcmsST_Aliquota, CBenef) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {id, uf, compra, compraRed, venda, reducao, stReducao, stAliquota, cbenef});
}

// Gives a result whose contents match no row planted here: 99 in the rates, XX and YY as states,
// ANTES as CBenef. After a call, a 0 therefore means the lookup reset the field, and ANTES means
// it left the field alone.
TIcmsInterestadual Preenchido() {
    TIcmsInterestadual r;
    r.UFOrigem = "XX";
    r.UFDestino = "YY";
    r.AliqInternaOrigem = r.AliqInternaDestino = r.AliqCompra = r.AliqCompraRed = r.AliqVenda = r.AliqReducao =
        r.ICMSST_Aliquota = r.ICMSST_Reducao = 99;
    r.CBenef = "ANTES";
    return r;
}

// A running module over the test's database, stopped when the test ends.
class ModuloRodandoTest : public ::testing::Test {
protected:
    // Called by each test and not from a SetUp, so that a test can choose which rows exist before
    // the module starts.
    void Inicia() { Modulo.Inicia(); }
    // Runs even when a fatal assertion ends the test early, so ModuloTributarioAtivo does not keep
    // pointing at a destroyed fixture. A test may already have called Finaliza itself, so a second
    // call has to be tolerated.
    void TearDown() override { Modulo.Finaliza(); }

    // Declared before the module because members are destroyed in reverse order: the module goes
    // first, while its database still exists.
    TestSupport::TargetDatabase Db;
    TModuloTributario Modulo;
};

}  // namespace

// ---------------------------------------------------------------------------
// Not running: the state of this program

TEST(ModuloParado, EveryLookupGivesItsEmptyResult) {
    // Stops the test at once if a module is still running, since the empty results expected below
    // hold only without one.
    ASSERT_EQ(ModuloTributarioAtivo, nullptr);
    auto cfop = TCFOP::Create();
    cfop->Codigo = "5102";
    cfop->Descricao = "VENDA";
    EXPECT_FALSE(TModuloTributario::LocalizaCFOP(*cfop, "5102"));
    EXPECT_FALSE(TModuloTributario::LocalizaCFOP(*cfop, ""));
    // Without a module the object is not touched at all. This differs from a miss in a running
    // module, which empties Codigo.
    EXPECT_EQ(cfop->Codigo, "5102");
    EXPECT_EQ(cfop->Descricao, "VENDA");

    EXPECT_EQ(TModuloTributario::AliquotaMVAPorCEST("1300100", "30049099", true), 0);
    EXPECT_EQ(TModuloTributario::AliquotaMVAPorCEST("", "30049099", false), 0);

    // Starts with values in all fields, so the empty results below prove that the search clears
    // its output even when it cannot look anything up.
    TPesquisaCEST pesquisa{"1300100", "3004", "MEDICAMENTOS", "13", 10, 20, 3};
    TModuloTributario::PesquisaCEST("30049099", "", {}, pesquisa);
    EXPECT_EQ(pesquisa.CEST, "");
    EXPECT_EQ(pesquisa.NCM, "");
    EXPECT_EQ(pesquisa.Descricao, "");
    EXPECT_EQ(pesquisa.Segmento, "");
    EXPECT_EQ(pesquisa.AliqMVA, 0);
    EXPECT_EQ(pesquisa.AliqMVA1, 0);
    EXPECT_EQ(pesquisa.Quantidade, 0);

    // The rates stay 0; the two states are kept; CBenef is not cleared.
    TIcmsInterestadual icms = Preenchido();
    TModuloTributario::AliquotasInterestaduais(1, "MT", "SP", icms);
    EXPECT_EQ(icms.UFOrigem, "MT");
    EXPECT_EQ(icms.UFDestino, "SP");
    for (double taxa : {icms.AliqInternaOrigem, icms.AliqInternaDestino, icms.AliqCompra, icms.AliqCompraRed,
                        icms.AliqVenda, icms.AliqReducao, icms.ICMSST_Aliquota, icms.ICMSST_Reducao}) {
        EXPECT_EQ(taxa, 0);
    }
    EXPECT_EQ(icms.CBenef, "ANTES");

    icms = Preenchido();
    TModuloTributario::AliquotasInterestaduais(1, "", "", icms);
    EXPECT_EQ(icms.UFOrigem, "");
    EXPECT_EQ(icms.UFDestino, "");
    EXPECT_EQ(icms.AliqVenda, 0);
}

// PrimeiraMVA normally picks AliqMVA (30) or AliqMVA1 (45). When the condition holds, the benefit
// is 1 or 2 and NaoAproveitaReducaoMVA is on, the larger rate wins whatever PrimeiraMVA says. The
// cases switch off one of these requirements at a time. No module is started, but the parameter
// needs the database and the services.
TEST(ModuloParado, EscolheAliquotaMVA) {
    TestSupport::TargetDatabase db;
    TestSupport::StartupServices servicos;
    auto cest = TCEST::Create();
    cest->AliqMVA = 30;
    cest->AliqMVA1 = 45;
    struct Caso {
        bool PrimeiraMVA;
        bool Condicao;
        uint8_t Beneficio;
        bool Parametro;
        double Esperado;
    };
    const Caso casos[] = {
        {true, false, 0, false, 30}, {false, false, 0, false, 45}, {true, true, 1, false, 30},
        {true, true, 1, true, 45},   {true, true, 2, true, 45},    {false, true, 2, true, 45},
        {true, true, 3, true, 30},   {true, false, 1, true, 30},   {true, true, 0, true, 30},
    };
    for (const Caso& c : casos) {
        // Written on every turn because the stored value would otherwise carry over from the case
        // before.
        GravaParametro(TParametroEnum::NaoAproveitaReducaoMVA, c.Parametro);
        EXPECT_DOUBLE_EQ(TModuloTributario::EscolheAliquotaMVA(c.PrimeiraMVA, c.Condicao, c.Beneficio, *cest),
                         c.Esperado)
            << c.PrimeiraMVA << c.Condicao << int(c.Beneficio) << c.Parametro;
    }
    // The larger of the two, whichever it is.
    cest->AliqMVA = 50;
    // The parameter is still on from the last case, so the maximum applies: 50 against 45.
    // PrimeiraMVA is false and would have picked 45 by itself.
    EXPECT_DOUBLE_EQ(TModuloTributario::EscolheAliquotaMVA(false, true, 1, *cest), 50);
}

// ---------------------------------------------------------------------------
// Running

TEST_F(ModuloRodandoTest, LocalizaCFOP) {
    InsereCFOP("5102", "VENDA", "1102", "S");
    InsereCFOP("5949", "OUTRA SAIDA", "", "N");
    Inicia();
    EXPECT_EQ(ModuloTributarioAtivo, &Modulo);

    auto cfop = TCFOP::Create();
    ASSERT_TRUE(TModuloTributario::LocalizaCFOP(*cfop, "5102"));
    EXPECT_EQ(cfop->Codigo, "5102");
    EXPECT_EQ(cfop->Descricao, "VENDA");
    EXPECT_EQ(cfop->IdRelacionada, "1102");
    EXPECT_TRUE(cfop->MovimentaEstoque);
    ASSERT_TRUE(TModuloTributario::LocalizaCFOP(*cfop, "5102"));  // the current row

    ASSERT_TRUE(TModuloTributario::LocalizaCFOP(*cfop, "5949"));
    EXPECT_FALSE(cfop->MovimentaEstoque);
    EXPECT_EQ(cfop->IdRelacionada, "");

    // Not found: the code is emptied, the rest stays.
    EXPECT_FALSE(TModuloTributario::LocalizaCFOP(*cfop, "510"));
    // 510 is the beginning of the stored 5102, so a CFOP is matched as a whole code and not by
    // prefix.
    EXPECT_EQ(cfop->Codigo, "");
    EXPECT_EQ(cfop->Descricao, "OUTRA SAIDA");
    // An empty code looks nothing up.
    cfop->Codigo = "X";
    EXPECT_FALSE(TModuloTributario::LocalizaCFOP(*cfop, ""));
    // The X survives, which shows that the check for an empty code comes before anything is
    // written to the object.
    EXPECT_EQ(cfop->Codigo, "X");
}

TEST_F(ModuloRodandoTest, ACFOPSaveReloadsTheCFOPCache) {
    Inicia();
    auto cfop = TCFOP::Create();
    EXPECT_FALSE(TModuloTributario::LocalizaCFOP(*cfop, "1102"));
    auto novo = TCFOP::Create();
    novo->Codigo = "1102";
    novo->Descricao = "COMPRA";
    // The test publishes nothing itself: the save alone has to make the running module see the new
    // code, which it missed a moment earlier.
    novo->Save();
    ASSERT_TRUE(TModuloTributario::LocalizaCFOP(*cfop, "1102"));
    EXPECT_EQ(cfop->Descricao, "COMPRA");
}

TEST_F(ModuloRodandoTest, AliquotaMVAPorCEST) {
    // Two rows share this CEST and differ in NCM, so the CEST alone does not settle the rate. The
    // NCM decides between them.
    InsereCEST("1300100", "3004", 30, 40);
    InsereCEST("1300100", "300490", 31, 41);
    InsereCEST("1300200", "30", 20, 25);
    InsereCEST("0199900", "", 50, 55);
    InsereCEST("1300300", "3", 60, 65);
    Inicia();
    struct Caso {
        const char* CEST;
        const char* NCM;
        bool Primeira;
        double Esperado;
    };
    // The CEST must match exactly, while the stored NCM may be a prefix of the one asked for, and
    // the longest prefix wins. 30049099 fits both 3004 and 300490 and takes 31 from the longer;
    // 30041011 fits only 3004 and takes 30. For 0199900, stored without an NCM, any NCM of two or
    // more characters will do.
    const Caso casos[] = {
        {"1300100", "30049099", true, 31},   // the longest stored prefix
        {"1300100", "30049099", false, 41},
        {"1300100", "30041011", true, 30},   // a four-digit row for an eight-digit NCM
        {"1300100", "3004", false, 40},
        {"1300100", "30039099", true, 0},
        {"1300200", "30039099", true, 20},
        {"1300100", "", true, 0},
        {"0199900", "84713012", true, 50},   // the NCM plays no part
        {"0199900", "84", false, 55},
        {"0199900", "8", true, 0},           // fewer than two characters never match
        {"0199900", "", true, 0},
        {"1300300", "3", true, 0},
        {"1300300", "30049099", true, 0},    // one-character rows are never tried
        {"9999999", "30049099", true, 0},
        {"", "30049099", true, 0},
    };
    for (const Caso& c : casos) {
        EXPECT_DOUBLE_EQ(TModuloTributario::AliquotaMVAPorCEST(c.CEST, c.NCM, c.Primeira), c.Esperado)
            << c.CEST << " / " << c.NCM << " / " << c.Primeira;
    }
}

TEST_F(ModuloRodandoTest, TheCESTEventReloadsTheCESTCache) {
    Inicia();
    EXPECT_EQ(TModuloTributario::AliquotaMVAPorCEST("1300100", "30049099", true), 0);
    // A direct insert tells the module nothing, so the lookup after it still answers 0 from what
    // was loaded at Inicia.
    InsereCEST("1300100", "3004", 30, 40);
    EXPECT_EQ(TModuloTributario::AliquotaMVAPorCEST("1300100", "30049099", true), 0);  // the cache
    // The rate is expected right after this call, so the event must be handled before Publish
    // returns.
    EventBus().Publish(std::make_unique<TEventoCESTsAtualizados>());
    EXPECT_DOUBLE_EQ(TModuloTributario::AliquotaMVAPorCEST("1300100", "30049099", true), 30);
}

TEST_F(ModuloRodandoTest, PesquisaCEST) {
    InsereCEST("1300100", "3004", 30, 40, "MEDICAMENTOS 3004");
    InsereCEST("1300101", "300490", 31, 41, "MEDICAMENTOS 300490");
    InsereCEST("2806300", "30049099", 10, 11, "PORTA A PORTA");
    InsereCEST("0199900", "", 50, 55, "QUALQUER");
    InsereCEST("1700100", "1905", 35, 45, "BISCOITOS");
    Inicia();
    struct Caso {
        const char* Nome;
        const char* NCM;
        const char* CEST;
        std::vector<std::string> Segmentos;
        const char* EsperadoCEST;
        const char* EsperadoNCM;
        int Quantidade;
    };
    // Three rows fit NCM 30049099: 1300100, 1300101 and 2806300. With no segments listed, segment
    // 28 is left out and 2 remain; listing 28 alone gives 1, and 13 with 28 gives 3. Quantidade
    // counts all the matches, while the other fields describe the one with the longest NCM. In the
    // quote case the text after 3004 is plain data, so only the 3004 row is a prefix of it.
    const Caso casos[] = {
        {"longest NCM first, no segment 28", "30049099", "", {}, "1300101", "300490", 2},
        {"segment 28 when asked for", "30049099", "", {"28"}, "2806300", "30049099", 1},
        {"segments listed", "30049099", "", {"13", "28"}, "2806300", "30049099", 3},
        {"a CEST given", "30049099", "1300100", {}, "1300100", "3004", 1},
        {"the any-NCM CEST", "84713012", "0199900", {}, "0199900", "", 1},
        {"the any-NCM CEST outside the segments", "84713012", "0199900", {"13"}, "", "", 0},
        {"nothing for the NCM", "84713012", "", {}, "", "", 0},
        {"no quote escapes", "3004' OR '1'='1", "", {}, "1300100", "3004", 1},
    };
    for (const Caso& c : casos) {
        // Filled with X and 9 so that a search without a match must visibly reset the result.
        TPesquisaCEST resultado{"X", "X", "X", "X", 9, 9, 9};
        TModuloTributario::PesquisaCEST(c.NCM, c.CEST, c.Segmentos, resultado);
        EXPECT_EQ(resultado.CEST, c.EsperadoCEST) << c.Nome;
        // Trimmed so that padding in the returned NCM does not decide the comparison.
        EXPECT_EQ(SysUtils::Trim(resultado.NCM), c.EsperadoNCM) << c.Nome;
        EXPECT_EQ(resultado.Quantidade, c.Quantidade) << c.Nome;
        // The segment is the first two characters of the CEST found, 13 for 1300101, and empty
        // when nothing was found. Copy counts from 1.
        EXPECT_EQ(resultado.Segmento, SysUtils::Copy(c.EsperadoCEST, 1, 2)) << c.Nome;
    }
    TPesquisaCEST resultado;
    TModuloTributario::PesquisaCEST("30049099", "", {}, resultado);
    EXPECT_EQ(resultado.Descricao, "MEDICAMENTOS 300490");
    EXPECT_DOUBLE_EQ(resultado.AliqMVA, 31);
    EXPECT_DOUBLE_EQ(resultado.AliqMVA1, 41);

    // A CEST by itself is not enough: 1300100 is stored, yet without an NCM the search gives
    // nothing and still clears the old values.
    resultado = TPesquisaCEST{"X", "X", "X", "X", 9, 9, 9};
    TModuloTributario::PesquisaCEST("", "1300100", {}, resultado);
    EXPECT_EQ(resultado.CEST, "");
    EXPECT_EQ(resultado.Quantidade, 0);
}

TEST_F(ModuloRodandoTest, AliquotasInterestaduais) {
    InsereTabelaICMS("MT", 17, {"SP", "RS"}, 12);
    InsereTabelaICMS("SP", 18, {"MT", "RS"}, 7);
    InsereTabelaICMS("RS", 17.5, {"MT", "SP"}, 12);
    InsereGrupo(1);
    InsereAliquotas(1, "MT", 12, 10, 17, 5, 30, 17, "MT000001");
    InsereAliquotas(1, "SP", 7, 6, 18, 0, 20, 18, "SP000002");
    InsereGrupo(2);  // a group without rates
    Inicia();

    TIcmsInterestadual icms = Preenchido();
    TModuloTributario::AliquotasInterestaduais(1, "MT", "SP", icms);
    EXPECT_EQ(icms.UFOrigem, "MT");
    EXPECT_EQ(icms.UFDestino, "SP");
    EXPECT_DOUBLE_EQ(icms.AliqCompra, 12);  // the group's row of the origin
    EXPECT_DOUBLE_EQ(icms.AliqCompraRed, 10);
    EXPECT_DOUBLE_EQ(icms.AliqVenda, 18);  // the group's row of the destination
    // The row of MT holds a reduction of 5, so this 0 shows that the value was read from the
    // destination's row and not from the origin's.
    EXPECT_DOUBLE_EQ(icms.AliqReducao, 0);
    EXPECT_DOUBLE_EQ(icms.ICMSST_Reducao, 20);
    EXPECT_DOUBLE_EQ(icms.ICMSST_Aliquota, 18);
    EXPECT_EQ(icms.CBenef, "SP000002");
    EXPECT_DOUBLE_EQ(icms.AliqInternaDestino, 18);
    EXPECT_DOUBLE_EQ(icms.AliqInternaOrigem, 17);

    // Without rows of the group the interstate table answers.
    icms = Preenchido();
    TModuloTributario::AliquotasInterestaduais(2, "SP", "RS", icms);
    EXPECT_DOUBLE_EQ(icms.AliqCompra, 7);      // SP to RS
    EXPECT_DOUBLE_EQ(icms.AliqCompraRed, 0);
    EXPECT_DOUBLE_EQ(icms.AliqVenda, 17.5);    // RS internal
    EXPECT_DOUBLE_EQ(icms.ICMSST_Aliquota, 0);
    EXPECT_EQ(icms.CBenef, "ANTES");           // no destination row: CBenef untouched
    EXPECT_DOUBLE_EQ(icms.AliqInternaDestino, 17.5);
    EXPECT_DOUBLE_EQ(icms.AliqInternaOrigem, 18);

    // Group 1 has a row for MT but not for RS.
    icms = Preenchido();
    TModuloTributario::AliquotasInterestaduais(1, "RS", "MT", icms);
    EXPECT_DOUBLE_EQ(icms.AliqCompra, 12);     // RS to MT from the table
    EXPECT_DOUBLE_EQ(icms.AliqVenda, 17);      // group row of MT
    // The sale rate of 17 is the same in the group and in the table, so the reduction of 5 and the
    // CBenef are what prove that the group's row was used. Each side falls back separately: RS has
    // no group row and takes the table's rate.
    EXPECT_DOUBLE_EQ(icms.AliqReducao, 5);
    EXPECT_EQ(icms.CBenef, "MT000001");

    // A state the tables lack leaves its rates at 0.
    icms = Preenchido();
    TModuloTributario::AliquotasInterestaduais(2, "AM", "PA", icms);
    EXPECT_EQ(icms.UFOrigem, "AM");
    EXPECT_EQ(icms.UFDestino, "PA");
    EXPECT_DOUBLE_EQ(icms.AliqCompra, 0);
    EXPECT_DOUBLE_EQ(icms.AliqVenda, 0);
    EXPECT_DOUBLE_EQ(icms.AliqInternaDestino, 0);
    EXPECT_DOUBLE_EQ(icms.AliqInternaOrigem, 0);
    icms = Preenchido();
    TModuloTributario::AliquotasInterestaduais(2, "MT", "XX", icms);
    EXPECT_DOUBLE_EQ(icms.AliqCompra, 0);  // no column DESTINO_XX
    // The row of the origin is found even though the destination is unknown, so the origin's
    // internal rate is still filled in.
    EXPECT_DOUBLE_EQ(icms.AliqInternaOrigem, 17);

    // One state only: stored, nothing looked up.
    icms = Preenchido();
    TModuloTributario::AliquotasInterestaduais(1, "MT", "", icms);
    EXPECT_EQ(icms.UFOrigem, "MT");
    EXPECT_EQ(icms.UFDestino, "");
    EXPECT_DOUBLE_EQ(icms.AliqCompra, 0);
    // The table holds 17 for MT, but with one state empty not even the known state's internal rate
    // is read.
    EXPECT_DOUBLE_EQ(icms.AliqInternaOrigem, 0);
}

TEST_F(ModuloRodandoTest, AGroupSaveReloadsTheICMSByState) {
    InsereTabelaICMS("MT", 17, {"SP"}, 12);
    InsereTabelaICMS("SP", 18, {"MT"}, 7);
    InsereGrupo(1);
    Inicia();
    TIcmsInterestadual icms;
    TModuloTributario::AliquotasInterestaduais(1, "MT", "SP", icms);
    EXPECT_DOUBLE_EQ(icms.AliqVenda, 18);  // SP internal, from the table

    // Inserted directly, so the module does not notice it yet. The 19 differs from the table's 18
    // and tells the two sources apart once the save below has caused the reload.
    InsereAliquotas(1, "SP", 7, 0, 19, 0, 0, 0, "");
    auto grupo = TGrupoICMS::Create();
    grupo->State = rsViewing;  // writes nothing, still publishes
    grupo->Save();
    TModuloTributario::AliquotasInterestaduais(1, "MT", "SP", icms);
    EXPECT_DOUBLE_EQ(icms.AliqVenda, 19);
}

TEST_F(ModuloRodandoTest, AfterFinalizaTheLookupsAnswerAsNotRunning) {
    InsereCFOP("5102", "VENDA", "", "S");
    InsereCEST("0199900", "", 50, 55);
    Inicia();
    auto cfop = TCFOP::Create();
    // Must succeed first, so that the failure after Finaliza can only come from the module having
    // stopped.
    ASSERT_TRUE(TModuloTributario::LocalizaCFOP(*cfop, "5102"));
    Modulo.Finaliza();
    EXPECT_EQ(ModuloTributarioAtivo, nullptr);
    EXPECT_FALSE(TModuloTributario::LocalizaCFOP(*cfop, "5102"));
    // The stored row would give 50 in a running module.
    EXPECT_EQ(TModuloTributario::AliquotaMVAPorCEST("0199900", "84713012", true), 0);
    // Its events no longer reach it.
    EventBus().Publish(std::make_unique<TEventoCESTsAtualizados>());
}
