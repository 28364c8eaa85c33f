/*
 * Covers the tax classification of an operation: the key of an entry, the list that holds one
 * entry per key, the matrix built from it, and the rows it is stored in. Stored rows go into a
 * list first, and MontaMatriz then builds every allowed combination and copies in the codes of the
 * row with the same key. Localiza finds an entry for editing, and Grava writes back only the
 * filled ones. The first tests work in memory; those with the fixture go through the database.
 * Many expected numbers follow from the matrix having 5280 entries in a fixed order.
 */
#include "domain/masterdata/UNaturezaTributacao.h"

#include "foundation/DovFirebird.h"
#include "platform/SqlExpr.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

using namespace UNaturezaTributacao;

namespace {

// The seven parts are positional and several are plain numbers, so a call must keep this order:
// ICMS kind before purpose, reseller last.
TChaveTributacao Chave(TModeloDF modelo, uint8_t pessoa, TRegTrib regime, TDestinoOperacao local, uint8_t tipoICMS,
                       uint8_t grupo, bool revendedor) {
    return {modelo, pessoa, regime, local, tipoICMS, grupo, revendedor};
}

// Spreads a key over the fields of an entry; the ICMS kind sits inside the ICMS record, not beside
// the other parts. The caller owns the result and usually moves it into a list.
std::unique_ptr<TNaturezaTributacao> Entrada(const TChaveTributacao& k, const std::string& cst = "",
                                             const std::string& cfop = "") {
    auto e = std::make_unique<TNaturezaTributacao>();
    e->ModeloDF = k.ModeloDF;
    e->TipoPessoa = k.TipoPessoa;
    e->RegimeTributario = k.RegimeTributario;
    e->LocalDestinatario = k.LocalDestinatario;
    e->ICMS.TipoICMS = k.TipoICMS;
    e->IdGrupoTipo = k.IdGrupoTipo;
    e->Revendedor = k.Revendedor;
    e->ICMS.SituacaoTributaria = cst;
    e->SetCFOP(cfop);
    return e;
}

// The reverse of Entrada, used to describe an entry when a check on it fails.
TChaveTributacao ChaveDe(const TNaturezaTributacao& e) {
    return {e.ModeloDF, e.TipoPessoa, e.RegimeTributario, e.LocalDestinatario, e.ICMS.TipoICMS, e.IdGrupoTipo,
            e.Revendedor};
}

const TChaveTributacao VendaInterna = Chave(moNFe, PessoaJuridica, RTRegimeNormal, doInterna, 0, 1, false);

void Executa(const std::string& sql, const std::vector<Variant>& valores = {}) {
    IQueryPtr q = NewQuery();
    q->SQL().SetText(sql);
    for (size_t i = 0; i < valores.size(); ++i) {
        q->Params()[int(i)].SetValue(valores[i]);
    }
    q->ExecSQL();
}

int Conta(const std::string& sql, const std::vector<Variant>& valores = {}) {
    return SelectValueParams(sql, valores).AsInteger();
}

// The defaults form a complete row for company 1 and operation 5 whose key equals VendaInterna, so
// a test names only the fields that differ. Designated initializers must follow the order of the
// members here. The coded fields are text so that a test can also store letters the program does
// not know.
struct TLinha {
    int Empresa = 1;
    int IdNatureza = 5;
    std::string Regime = "0";
    std::string Modelo = "55";
    std::string Pessoa = "J";
    std::string Local = "D";
    int Grupo = 1;
    std::string Revendedor = "N";
    int TipoICMS = 0;
    std::string CST = "00";
    std::string CFOP = "5102";
};

void InsereLinha(const TLinha& l) {
    // The values are bound by position, so the list below must keep the order of the columns named
    // here.
    Executa("INSERT INTO TEstNaturezaTributacao (Empresa, IdNatureza, RegimeTributario, ModeloDF, TipoPessoa, "
            "LocalDestinatario, IdGrupoTipo, Revendedor, TipoICMS, SituacaoTributaria, CFOP) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {l.Empresa, l.IdNatureza, l.Regime, l.Modelo, l.Pessoa, l.Local, l.Grupo, l.Revendedor, l.TipoICMS, l.CST,
             l.CFOP});
}

// The database is declared first and is therefore ready before the services start and destroyed
// after them. Each test gets its own fixture, which the tests that count the whole table depend
// on.
class ClassificacaoFiscalTest : public ::testing::Test {
protected:
    TestSupport::TargetDatabase Db;
    TestSupport::StartupServices Servicos;
};

}  // namespace

// ---------------------------------------------------------------------------
// Keys

TEST(LocalDestinatario, LettersBothWays) {
    struct Caso {
        const char* letra;
        TDestinoOperacao local;
    } casos[] = {{"D", doInterna}, {"F", doInterestadual}, {"E", doExterior}, {"Fora", doInterestadual},
                 {"X", doInterna}, {"f", doInterna},       {"", doInterna}};
    // Only the first letter is read, and its case matters: "Fora" counts as "F", but "f" does not.
    // Whatever is not recognised, even an empty text, becomes the same state.
    for (const auto& c : casos) {
        EXPECT_EQ(StrToLocalDestinatario(c.letra), c.local) << '"' << c.letra << '"';
    }
    EXPECT_EQ(LocalDestinatarioToChar(doInterna), 'D');
    EXPECT_EQ(LocalDestinatarioToChar(doInterestadual), 'F');
    EXPECT_EQ(LocalDestinatarioToChar(doExterior), 'E');
    // A value outside the enumeration falls back to "D", matching the default used when reading.
    EXPECT_EQ(LocalDestinatarioToChar(TDestinoOperacao(7)), 'D');
}

TEST(TNaturezaTributacao, TheCFOPKeepsFourCharacters) {
    TNaturezaTributacao entrada;
    entrada.SetCFOP("5102");
    EXPECT_EQ(entrada.GetCFOP(), "5102");
    // The code is cut to four characters as it comes and the dot is not removed, so "5.102" loses
    // its last digit.
    entrada.SetCFOP("5.102");
    EXPECT_EQ(entrada.GetCFOP(), "5.10");
    // A shorter code must replace the old one entirely. If only two characters of "5.10" were
    // overwritten, the result would be "6110".
    entrada.SetCFOP("61");
    EXPECT_EQ(entrada.GetCFOP(), "61");

    TNaturezaTributacao copia;
    // ICMS kind 3 and situation "10" are set to see that Copia takes the codes along with the
    // CFOP.
    entrada.ICMS = IcmsRec(3, "10");
    copia.Copia(entrada);
    EXPECT_EQ(copia.GetCFOP(), "61");
    EXPECT_EQ(copia.ICMS.SituacaoTributaria, "10");
    EXPECT_EQ(copia.ICMS.TipoICMS, 3);
}

TEST(MesmaChave, TheRegimeCountsForLegalPersonsOnly) {
    struct Caso {
        const char* nome;
        TChaveTributacao a;
        TChaveTributacao b;
        bool mesma;
    } casos[] = {
        {"same key", VendaInterna, VendaInterna, true},
        {"legal, other regime", VendaInterna, Chave(moNFe, PessoaJuridica, RTSimplesNacional, doInterna, 0, 1, false),
         false},
        {"natural, other regime", Chave(moNFe, PessoaFisica, RTRegimeNormal, doInterna, 0, 1, false),
         Chave(moNFe, PessoaFisica, RTSimplesNacional, doInterna, 0, 1, false), true},
        {"foreign, other regime", Chave(moNFe, PessoaEstrangeira, RTSimplesNacional, doExterior, 0, 1, true),
         Chave(moNFe, PessoaEstrangeira, RTRegimeNormal, doExterior, 0, 1, true), true},
        {"other person", VendaInterna, Chave(moNFe, PessoaFisica, RTRegimeNormal, doInterna, 0, 1, false), false},
        {"other model", VendaInterna, Chave(moNFCe, PessoaJuridica, RTRegimeNormal, doInterna, 0, 1, false), false},
        {"other place", VendaInterna, Chave(moNFe, PessoaJuridica, RTRegimeNormal, doInterestadual, 0, 1, false),
         false},
        {"other ICMS kind", VendaInterna, Chave(moNFe, PessoaJuridica, RTRegimeNormal, doInterna, 2, 1, false), false},
        {"other purpose", VendaInterna, Chave(moNFe, PessoaJuridica, RTRegimeNormal, doInterna, 0, 2, false), false},
        {"reseller", VendaInterna, Chave(moNFe, PessoaJuridica, RTRegimeNormal, doInterna, 0, 1, true), false},
    };
    // Compared in both directions, since the person type decides whether the regime counts and the
    // answer must not depend on which entry is asked. The lookup comparison has to agree with it,
    // or an entry could be in the list and still not be found.
    for (const auto& c : casos) {
        auto a = Entrada(c.a);
        auto b = Entrada(c.b);
        EXPECT_EQ(MesmaChave(*a, *b), c.mesma) << c.nome;
        EXPECT_EQ(MesmaChave(*b, *a), c.mesma) << c.nome;
        EXPECT_EQ(MesmaChaveDeBusca(*a, c.b), c.mesma) << c.nome;
    }
}

TEST(DescreveClassificacao, NamesEveryPartOfTheKey) {
    // The purpose and the ICMS kind appear by name, the person and the reseller flag as letters,
    // and the remaining parts as the names of their enumerators.
    EXPECT_EQ(DescreveClassificacao(Chave(moNFCe, PessoaFisica, RTSimplesNacional, doInterestadual, 2, 3, true)),
              "Reg: RTSimplesNacional Class: Prestação de Serviço ICMS: Substituição Pessoa: F DFe: moNFCe "
              "Dest: doInterestadual Revenda: S");
    EXPECT_EQ(DescreveClassificacao(VendaInterna),
              "Reg: RTRegimeNormal Class: Revenda ICMS: Tributado Pessoa: J DFe: moNFe Dest: doInterna Revenda: N");
    // A foreign person is told as "F", as any person that is not legal.
    EXPECT_EQ(DescreveClassificacao(Chave(moNFe, PessoaEstrangeira, RTRegimeNormal, doExterior, 14, 11, false)),
              "Reg: RTRegimeNormal Class: Serviço de Comunicação ICMS: Combustíveis: Monofásica c/ recolhimento "
              "diferido Pessoa: F DFe: moNFe Dest: doExterior Revenda: N");
}

TEST(TClassificacoesICMS, HoldsOneEntryPerKey) {
    TClassificacoesICMS lista;
    // Adiciona returns the position of the new entry, or -1 when the key is already there. The
    // list takes ownership in either case, so a dropped entry is gone.
    EXPECT_EQ(lista.Adiciona(Entrada(VendaInterna, "00", "5102")), 0);
    EXPECT_EQ(lista.Adiciona(Entrada(VendaInterna, "20", "5405")), -1);  // same key: dropped
    EXPECT_EQ(lista.Adiciona(Entrada(Chave(moNFe, PessoaFisica, RTRegimeNormal, doInterna, 0, 1, false))), 1);
    // For a natural person the regime is not part of the key, so this repeats the entry at
    // position 1. The next line differs from the first entry in the same way, but for a legal
    // person, and is therefore new.
    EXPECT_EQ(lista.Adiciona(Entrada(Chave(moNFe, PessoaFisica, RTSimplesNacional, doInterna, 0, 1, false))), -1);
    EXPECT_EQ(lista.Adiciona(Entrada(Chave(moNFe, PessoaJuridica, RTSimplesNacional, doInterna, 0, 1, false))), 2);
    ASSERT_EQ(lista.Count(), 3);
    EXPECT_EQ(lista.GetItem(0)->ICMS.SituacaoTributaria, "00");  // the first one stays
    EXPECT_TRUE(lista.Contem(*Entrada(VendaInterna)));
    EXPECT_FALSE(lista.Contem(*Entrada(Chave(moNFCe, PessoaJuridica, RTRegimeNormal, doInterna, 0, 1, false))));
    // Positions run from 0 to 2 here; one step outside on either side throws instead of returning
    // null.
    EXPECT_THROW(lista.GetItem(3), Exception);
    EXPECT_THROW(lista.GetItem(-1), Exception);

    TClassificacoesICMS copia;
    // The target holds an entry of its own whose key also appears in the source. Copia does not
    // clear the target: its own entry stays with "40", the source's entry of that key is dropped,
    // and the other two follow, which makes 3.
    copia.Adiciona(Entrada(VendaInterna, "40", "5949"));
    copia.Copia(lista);
    ASSERT_EQ(copia.Count(), 3);
    EXPECT_EQ(copia.GetItem(0)->ICMS.SituacaoTributaria, "40");
    EXPECT_NE(copia.GetItem(1), lista.GetItem(1));  // copies, not the same entries

    // Clearing must forget the keys as well as the entries; otherwise the last line would get -1
    // for a key that is no longer held.
    lista.Limpa();
    EXPECT_EQ(lista.Count(), 0);
    EXPECT_FALSE(lista.Contem(*Entrada(VendaInterna)));
    EXPECT_EQ(lista.Adiciona(Entrada(VendaInterna)), 0);
}

// ---------------------------------------------------------------------------
// The matrix

TEST(MontaMatriz, BuildsEveryCombinationOnce) {
    TClassificacaoFiscal classificacao;
    TClassificacoesICMS nenhuma;
    // An empty list of stored entries still gives the whole matrix, only without codes.
    classificacao.MontaMatriz(nenhuma);
    TClassificacoesICMS& entradas = classificacao.Entradas();
    // There are 15 ICMS kinds, 0 to 14. Natural persons have 2 destinations, so 30 entries; legal
    // persons have 2 regimes, 2 reseller values and 2 destinations, so 120; foreign persons have 2
    // reseller values and 3 destinations, so 90. That is 240 for each model and purpose, times 2
    // models and 11 purposes.
    ASSERT_EQ(entradas.Count(), 5280);

    // 240 per model and purpose: 30 natural, 120 legal, 90 foreign; none
    // for purpose 0; every code empty.
    std::map<std::tuple<int, int, int>, int> porPessoa;
    for (int i = 0; i < entradas.Count(); ++i) {
        const TNaturezaTributacao& e = *entradas.GetItem(i);
        ++porPessoa[{e.ModeloDF, e.IdGrupoTipo, e.TipoPessoa}];
        EXPECT_TRUE(e.ICMS.SituacaoTributaria.empty() && e.GetCFOP().empty()) << i;
        // The regime is no part of the key for these persons, so the matrix holds one entry with
        // the normal regime instead of two equal ones.
        if (e.TipoPessoa != PessoaJuridica) {
            EXPECT_EQ(e.RegimeTributario, RTRegimeNormal) << i;
        }
        if (e.TipoPessoa == PessoaFisica) {
            EXPECT_FALSE(e.Revendedor) << i;
        }
        if (e.TipoPessoa != PessoaEstrangeira) {
            EXPECT_NE(e.LocalDestinatario, doExterior) << i;
        }
    }
    // Every combination of model, purpose and person must be present; the loop below can only
    // judge those that turned up.
    EXPECT_EQ(porPessoa.size(), 2u * 11u * 3u);
    for (const auto& [chave, quantos] : porPessoa) {
        auto [modelo, grupo, pessoa] = chave;
        EXPECT_GE(grupo, 1);
        EXPECT_LE(grupo, 11);
        EXPECT_EQ(quantos, pessoa == PessoaFisica ? 30 : pessoa == PessoaJuridica ? 120 : 90)
            << modelo << "/" << grupo << "/" << pessoa;
    }

    // Entries in building order: model, purpose, then natural, legal and
    // foreign persons, each by ICMS kind, regime, reseller, destination.
    struct Amostra {
        // The positions follow from the block sizes. Legal persons start at 30 and foreign ones at
        // 150. Within the legal block the destination moves in steps of 1, the reseller 2, the
        // regime 4 and the ICMS kind 8, so 34 is the first entry of the other regime. The second
        // purpose starts at 240, and the second model at 11 times 240, which is 2640.
        int indice;
        TChaveTributacao chave;
    } amostras[] = {
        {0, Chave(moNFe, PessoaFisica, RTRegimeNormal, doInterna, 0, 1, false)},
        {1, Chave(moNFe, PessoaFisica, RTRegimeNormal, doInterestadual, 0, 1, false)},
        {2, Chave(moNFe, PessoaFisica, RTRegimeNormal, doInterna, 1, 1, false)},
        {29, Chave(moNFe, PessoaFisica, RTRegimeNormal, doInterestadual, 14, 1, false)},
        {30, Chave(moNFe, PessoaJuridica, RTRegimeNormal, doInterna, 0, 1, false)},
        {31, Chave(moNFe, PessoaJuridica, RTRegimeNormal, doInterestadual, 0, 1, false)},
        {32, Chave(moNFe, PessoaJuridica, RTRegimeNormal, doInterna, 0, 1, true)},
        {34, Chave(moNFe, PessoaJuridica, RTSimplesNacional, doInterna, 0, 1, false)},
        {38, Chave(moNFe, PessoaJuridica, RTRegimeNormal, doInterna, 1, 1, false)},
        {150, Chave(moNFe, PessoaEstrangeira, RTRegimeNormal, doInterna, 0, 1, false)},
        {152, Chave(moNFe, PessoaEstrangeira, RTRegimeNormal, doExterior, 0, 1, false)},
        {153, Chave(moNFe, PessoaEstrangeira, RTRegimeNormal, doInterna, 0, 1, true)},
        {156, Chave(moNFe, PessoaEstrangeira, RTRegimeNormal, doInterna, 1, 1, false)},
        {240, Chave(moNFe, PessoaFisica, RTRegimeNormal, doInterna, 0, 2, false)},
        {2640, Chave(moNFCe, PessoaFisica, RTRegimeNormal, doInterna, 0, 1, false)},
        {5279, Chave(moNFCe, PessoaEstrangeira, RTRegimeNormal, doExterior, 14, 11, true)},
    };
    for (const auto& a : amostras) {
        const TNaturezaTributacao& e = *entradas.GetItem(a.indice);
        EXPECT_TRUE(MesmaChaveDeBusca(e, a.chave)) << a.indice << ": " << DescreveClassificacao(ChaveDe(e));
        // Checked apart because the lookup comparison above ignores the regime for natural and
        // foreign persons.
        EXPECT_EQ(e.RegimeTributario, a.chave.RegimeTributario) << a.indice;
        // Compares addresses: Localiza must return the entry of the matrix itself, since callers
        // change the codes through that pointer.
        EXPECT_EQ(classificacao.Localiza(a.chave), &e) << a.indice;
    }
}

TEST(MontaMatriz, EachEntryTakesTheCodesOfItsStoredKey) {
    TClassificacoesICMS cadastradas;
    cadastradas.Adiciona(Entrada(VendaInterna, "00", "5102"));
    cadastradas.Adiciona(
        Entrada(Chave(moNFe, PessoaJuridica, RTSimplesNacional, doInterna, 0, 1, false), "102", "5102"));
    // Stored with the regime that the matrix does not use for foreign persons. It must still reach
    // its entry, as the regime does not count there.
    cadastradas.Adiciona(
        Entrada(Chave(moNFCe, PessoaEstrangeira, RTSimplesNacional, doExterior, 2, 6, true), "60", "7102"));
    // This row and the next have no place in the matrix: a natural person as a reseller, and
    // purpose 0. The two after them do have entries, but their purposes, 9 and 10, are not
    // returned by the lookup.
    cadastradas.Adiciona(Entrada(Chave(moNFe, PessoaFisica, RTRegimeNormal, doInterna, 0, 1, true), "41", "5949"));
    cadastradas.Adiciona(Entrada(Chave(moNFe, PessoaFisica, RTRegimeNormal, doInterna, 0, 0, false), "00", "5102"));
    cadastradas.Adiciona(Entrada(Chave(moNFe, PessoaJuridica, RTRegimeNormal, doInterna, 0, 9, false), "00", "5102"));
    cadastradas.Adiciona(Entrada(Chave(moNFe, PessoaJuridica, RTRegimeNormal, doInterna, 0, 10, false), "00", "5933"));
    TClassificacaoFiscal classificacao;
    classificacao.MontaMatriz(cadastradas);
    // The count is the same as without stored entries: a row that fits no combination is left out
    // and does not add an entry.
    ASSERT_EQ(classificacao.Entradas().Count(), 5280);

    struct Caso {
        const char* nome;
        TChaveTributacao chave;
        const char* cst;  // nullptr: no entry
        const char* cfop;
    } casos[] = {
        {"legal, normal regime", VendaInterna, "00", "5102"},
        {"legal, Simples Nacional", Chave(moNFe, PessoaJuridica, RTSimplesNacional, doInterna, 0, 1, false), "102",
         "5102"},
        {"legal, not stored", Chave(moNFe, PessoaJuridica, RTRegimeNormal, doInterestadual, 0, 1, false), "", ""},
        // The regime is no part of a foreign person's key.
        {"foreign, regime 0", Chave(moNFCe, PessoaEstrangeira, RTRegimeNormal, doExterior, 2, 6, true), "60", "7102"},
        {"foreign, regime 1", Chave(moNFCe, PessoaEstrangeira, RTSimplesNacional, doExterior, 2, 6, true), "60",
         "7102"},
        // Natural persons are never resellers: that stored row fits no entry.
        {"natural, reseller", Chave(moNFe, PessoaFisica, RTRegimeNormal, doInterna, 0, 1, true), nullptr, nullptr},
        {"natural, not a reseller", Chave(moNFe, PessoaFisica, RTRegimeNormal, doInterna, 0, 1, false), "", ""},
        {"natural, the other regime", Chave(moNFe, PessoaFisica, RTSimplesNacional, doInterna, 0, 1, false), "", ""},
        {"natural abroad", Chave(moNFe, PessoaFisica, RTRegimeNormal, doExterior, 0, 1, false), nullptr, nullptr},
        // Purposes without entries, and those never looked up.
        {"purpose 0", Chave(moNFe, PessoaFisica, RTRegimeNormal, doInterna, 0, 0, false), nullptr, nullptr},
        {"purpose 9", Chave(moNFe, PessoaJuridica, RTRegimeNormal, doInterna, 0, 9, false), nullptr, nullptr},
        {"purpose 10", Chave(moNFe, PessoaJuridica, RTRegimeNormal, doInterna, 0, 10, false), nullptr, nullptr},
        {"purpose 12", Chave(moNFe, PessoaJuridica, RTRegimeNormal, doInterna, 0, 12, false), nullptr, nullptr},
        {"ICMS kind 15", Chave(moNFe, PessoaJuridica, RTRegimeNormal, doInterna, 15, 1, false), nullptr, nullptr},
    };
    for (const auto& c : casos) {
        const TNaturezaTributacao* e = classificacao.Localiza(c.chave);
        // Null and an entry with empty codes are different answers: null means that no lookup
        // reaches the key, while an empty entry exists and can be filled in.
        if (c.cst == nullptr) {
            EXPECT_EQ(e, nullptr) << c.nome;
            continue;
        }
        ASSERT_NE(e, nullptr) << c.nome;
        EXPECT_EQ(e->ICMS.SituacaoTributaria, c.cst) << c.nome;
        EXPECT_EQ(e->GetCFOP(), c.cfop) << c.nome;
    }
    // The entries of purposes 9 and 10 are built (and would be written
    // back) even though no lookup returns them.
    int terceiros = 0;
    for (int i = 0; i < classificacao.Entradas().Count(); ++i) {
        const TNaturezaTributacao& e = *classificacao.Entradas().GetItem(i);
        // The condition adds 1 when true. Among all entries of these two purposes only the two
        // stored above carry a CFOP, so the sum is 2.
        terceiros += (e.IdGrupoTipo == 9 || e.IdGrupoTipo == 10) && !e.GetCFOP().empty();
    }
    EXPECT_EQ(terceiros, 2);
}

TEST(TClassificacaoFiscal, AssignAddsToWhatTheTargetHolds) {
    TClassificacaoFiscal origem;
    origem.IdNatureza = 3;
    origem.Entradas().Adiciona(Entrada(VendaInterna, "00", "5102"));
    origem.Entradas().Adiciona(
        Entrada(Chave(moNFCe, PessoaFisica, RTRegimeNormal, doInterna, 0, 1, false), "00", "5102"));
    TClassificacaoFiscal destino;
    destino.IdNatureza = 8;
    destino.Entradas().Adiciona(Entrada(VendaInterna, "40", "5949"));
    // The id is replaced but the entries are merged. The source's VendaInterna meets an equal key
    // and is dropped, and its NFC-e entry is added, which gives 2. A caller that wants an exact
    // copy has to start from an empty target.
    destino.Assign(&origem);
    EXPECT_EQ(destino.IdNatureza, 3);
    ASSERT_EQ(destino.Entradas().Count(), 2);
    EXPECT_EQ(destino.Localiza(VendaInterna)->ICMS.SituacaoTributaria, "40");  // the target's stays
    EXPECT_EQ(destino.Entradas().GetItem(1)->ModeloDF, moNFCe);
    EXPECT_EQ(origem.Entradas().Count(), 2);
}

// ---------------------------------------------------------------------------
// Stored rows

TEST_F(ClassificacaoFiscalTest, AnOperationWithoutRowsBuildsAnEmptyMatrixAndWritesNothing) {
    TClassificacaoFiscal classificacao;
    // Having no stored rows is not an error: the matrix is built with empty codes, so that a user
    // can fill it in.
    classificacao.Carrega(5);
    EXPECT_EQ(classificacao.IdNatureza, 5);
    ASSERT_EQ(classificacao.Entradas().Count(), 5280);
    EXPECT_EQ(classificacao.Localiza(VendaInterna)->GetCFOP(), "");

    // Rows of the operation written meanwhile are replaced; other
    // operations' and companies' rows stay.
    InsereLinha({});
    InsereLinha({.IdNatureza = 6});
    InsereLinha({.Empresa = 2});
    // Writing first removes the rows of this company and operation and then stores the filled
    // entries. Here none is filled, so the first planted row vanishes; the rows of operation 6 and
    // of company 2 make up the 2 that are left.
    classificacao.Grava();
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstNaturezaTributacao WHERE Empresa = 1 AND IdNatureza = 5"), 0);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstNaturezaTributacao"), 2);
}

TEST_F(ClassificacaoFiscalTest, FilledEntriesAreWrittenAndFoundAgain) {
    TClassificacaoFiscal classificacao;
    // Set by hand because nothing is loaded here; Grava stores the rows under this id.
    classificacao.IdNatureza = 7;
    TClassificacoesICMS nenhuma;
    classificacao.MontaMatriz(nenhuma);
    // Six entries are filled in, but the last two lack one of the codes. The first four differ in
    // model, person, regime and destination, so the stored letters can be checked one by one.
    struct Preenchida {
        TChaveTributacao chave;
        const char* cst;
        const char* cfop;
    } preenchidas[] = {
        {VendaInterna, "00", "5102"},
        {Chave(moNFe, PessoaJuridica, RTSimplesNacional, doInterestadual, 2, 1, true), "500", "6405"},
        {Chave(moNFCe, PessoaFisica, RTRegimeNormal, doInterna, 1, 3, false), "40", "5933"},
        {Chave(moNFe, PessoaEstrangeira, RTRegimeNormal, doExterior, 11, 4, true), "90", "7102"},
        {Chave(moNFe, PessoaJuridica, RTRegimeNormal, doInterna, 0, 2, false), "00", ""},     // no CFOP: not stored
        {Chave(moNFe, PessoaJuridica, RTRegimeNormal, doInterna, 0, 5, false), "", "5551"},   // no CST: not stored
    };
    for (const auto& p : preenchidas) {
        TNaturezaTributacao* e = classificacao.Localiza(p.chave);
        ASSERT_NE(e, nullptr) << DescreveClassificacao(p.chave);
        // Both codes are changed through the pointer, directly in the matrix that Grava goes
        // through.
        e->ICMS.SituacaoTributaria = p.cst;
        e->SetCFOP(p.cfop);
    }
    classificacao.Grava();
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstNaturezaTributacao WHERE Empresa = 1 AND IdNatureza = 7"), 4);

    // The stored forms of one row.
    IQueryPtr q = NewQuery();
    // Situation "500" occurs once among the entries, so it picks out exactly the reseller of the
    // other regime.
    q->SQL().SetText("SELECT * FROM TEstNaturezaTributacao WHERE SituacaoTributaria = '500'");
    q->Open();
    ASSERT_FALSE(q->IsEmpty());
    EXPECT_EQ(q->FieldByName("Empresa").AsInteger(), 1);
    EXPECT_EQ(q->FieldByName("RegimeTributario").AsString(), "1");
    EXPECT_EQ(q->FieldByName("ModeloDF").AsString(), "55");
    EXPECT_EQ(q->FieldByName("TipoPessoa").AsString(), "J");
    EXPECT_EQ(q->FieldByName("LocalDestinatario").AsString(), "F");
    EXPECT_EQ(q->FieldByName("IdGrupoTipo").AsInteger(), 1);
    EXPECT_EQ(q->FieldByName("Revendedor").AsString(), "S");
    EXPECT_EQ(q->FieldByName("TipoICMS").AsInteger(), 2);
    EXPECT_EQ(q->FieldByName("CFOP").AsString(), "6405");
    // The NFC-e entry for a natural person, checked by its stored letters; the model becomes "65"
    // and the normal regime "0".
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstNaturezaTributacao WHERE ModeloDF = '65' AND TipoPessoa = 'F' "
                    "AND LocalDestinatario = 'D' AND Revendedor = 'N' AND RegimeTributario = '0'"),
              1);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstNaturezaTributacao WHERE TipoPessoa = 'E' AND LocalDestinatario = 'E'"),
              1);

    // A separate object, so the codes can only come from the table and not from the entries filled
    // in above.
    TClassificacaoFiscal lida;
    lida.Carrega(7);
    ASSERT_EQ(lida.Entradas().Count(), 5280);
    for (const auto& p : preenchidas) {
        const TNaturezaTributacao* e = lida.Localiza(p.chave);
        ASSERT_NE(e, nullptr);
        // Repeats the storing rule: both codes must be present. For the two incomplete entries the
        // one code that was filled in is lost too, so both come back empty.
        bool gravada = *p.cst != '\0' && *p.cfop != '\0';
        EXPECT_EQ(e->ICMS.SituacaoTributaria, gravada ? p.cst : "") << DescreveClassificacao(p.chave);
        EXPECT_EQ(e->GetCFOP(), gravada ? p.cfop : "") << DescreveClassificacao(p.chave);
    }

    // Written again unchanged, the rows stay the same four.
    lida.Grava();
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstNaturezaTributacao WHERE IdNatureza = 7"), 4);
}

TEST_F(ClassificacaoFiscalTest, StoredRowsAreReadByTheirLetters) {
    // Stored with regime "1", which does not count for a foreign person, so a lookup with either
    // regime has to find it.
    InsereLinha({.Regime = "1", .Pessoa = "E", .Local = "E", .Grupo = 2, .Revendedor = "S", .TipoICMS = 4,
                 .CST = "61", .CFOP = "7667"});
    // Revendedor keeps its default "N" for a reason: the unknown person "X" is read as natural,
    // and a natural reseller has no entry in the matrix, so with "S" the codes would be lost.
    InsereLinha({.Modelo = "99", .Pessoa = "X", .Local = "F", .Grupo = 3, .CST = "41", .CFOP = "610812"});
    InsereLinha({.Modelo = "65", .Local = "Z", .Grupo = 4, .Revendedor = "s", .CST = "20", .CFOP = "5102"});
    // A second row of a key already read is dropped.
    InsereLinha({.Modelo = "65", .Local = "Z", .Grupo = 4, .Revendedor = "s", .CST = "90", .CFOP = "5949"});
    InsereLinha({.Empresa = 2, .Grupo = 5, .CST = "00", .CFOP = "5102"});  // another company's
    TClassificacaoFiscal classificacao;
    // The rows are converted to keys first and matched with the matrix afterwards, so each
    // fallback for an unknown letter decides which entry receives the codes.
    classificacao.Carrega(5);

    struct Caso {
        const char* nome;
        TChaveTributacao chave;
        const char* cst;
        const char* cfop;
    } casos[] = {
        {"foreign, found with regime 0", Chave(moNFe, PessoaEstrangeira, RTRegimeNormal, doExterior, 4, 2, true), "61",
         "7667"},
        {"foreign, found with regime 1", Chave(moNFe, PessoaEstrangeira, RTSimplesNacional, doExterior, 4, 2, true),
         "61", "7667"},
        {"unknown model and person: NF-e, natural; CFOP cut to four",
         Chave(moNFe, PessoaFisica, RTRegimeNormal, doInterestadual, 0, 3, false), "41", "6108"},
        {"unknown place: same state; only \"S\" resells; the first row of a key",
         Chave(moNFCe, PessoaJuridica, RTRegimeNormal, doInterna, 0, 4, false), "20", "5102"},
        {"another company's row", Chave(moNFe, PessoaJuridica, RTRegimeNormal, doInterna, 0, 5, false), "", ""},
    };
    for (const auto& c : casos) {
        const TNaturezaTributacao* e = classificacao.Localiza(c.chave);
        ASSERT_NE(e, nullptr) << c.nome;
        EXPECT_EQ(e->ICMS.SituacaoTributaria, c.cst) << c.nome;
        EXPECT_EQ(e->GetCFOP(), c.cfop) << c.nome;
    }
}

TEST_F(ClassificacaoFiscalTest, TheOperationHeldIsNotReadAgain) {
    InsereLinha({});
    TClassificacaoFiscal classificacao;
    // Operation 0 stands for one not yet stored: nothing is read and not even the empty matrix is
    // built, so the count is 0 and not 5280.
    classificacao.Carrega(0);
    EXPECT_EQ(classificacao.Entradas().Count(), 0);
    EXPECT_EQ(classificacao.IdNatureza, 0);

    classificacao.Carrega(5);
    // Changed in the table only, so that the second Carrega shows whether it reads again. The old
    // "00" afterwards means that the entries held were kept; fresh values need a fresh object.
    Executa("UPDATE TEstNaturezaTributacao SET SituacaoTributaria = '20'");
    classificacao.Carrega(5);
    EXPECT_EQ(classificacao.Localiza(VendaInterna)->ICMS.SituacaoTributaria, "00");
}

TEST_F(ClassificacaoFiscalTest, AnUnknownRegimeFailsAndIsReadAgainNextTime) {
    InsereLinha({.IdNatureza = 1, .CST = "00", .CFOP = "5102"});
    // Regime "2" has no counterpart in the enumeration. Unlike an unknown model, person or
    // destination, it has no fallback, so reading stops with an exception.
    InsereLinha({.IdNatureza = 2, .Regime = "2", .CST = "20", .CFOP = "5405"});
    TClassificacaoFiscal classificacao;
    // Loads a good operation first, so that the failing one finds entries already in place.
    classificacao.Carrega(1);
    // The second round shows that the failure is repeated. A check by id alone would find 2
    // already held and return quietly with the entries of operation 1.
    for (int vez = 0; vez < 2; ++vez) {
        try {
            classificacao.Carrega(2);
            FAIL() << "an unknown regime was read";
        } catch (const ENFeValorInvalido& e) {
            EXPECT_STREQ(e.what(), "Valor string inválido para TRegTrib: 2");
        }
        // The new id is held with the entries held before; they are not
        // the new operation's, so asking again reads again.
        EXPECT_EQ(classificacao.IdNatureza, 2);
        // "00" belongs to operation 1; operation 2 was stored with "20". After a failure, the id
        // and the entries therefore do not match, and a caller that catches the exception must not
        // use or write them.
        EXPECT_EQ(classificacao.Localiza(VendaInterna)->ICMS.SituacaoTributaria, "00");
    }
    Executa("UPDATE TEstNaturezaTributacao SET RegimeTributario = '0' WHERE IdNatureza = 2");
    // With the regime corrected, the same object reads operation 2 although its id has been held
    // since the failure, and the old entries give way to "20" and "5405".
    classificacao.Carrega(2);
    EXPECT_EQ(classificacao.Localiza(VendaInterna)->ICMS.SituacaoTributaria, "20");
    EXPECT_EQ(classificacao.Localiza(VendaInterna)->GetCFOP(), "5405");
}
