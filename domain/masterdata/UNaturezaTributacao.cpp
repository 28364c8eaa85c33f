/*
 * Holds the tax classification of an operation for the current company: which tax situation and
 * CFOP apply to each combination of document model, person, regime, destination, ICMS type,
 * purpose and reseller. Reading collects the stored rows, then lays out the whole matrix of
 * combinations and fills in those that have a row. Lookups go through a numeric key that indexes
 * the list, and saving replaces the stored rows with the filled entries. Carrega has to run before
 * Localiza, which otherwise searches whatever entries are there, none in a new object.
 */
#include "domain/masterdata/UNaturezaTributacao.h"

#include "domain/masterdata/UEmpresaAtual.h"
#include "domain/masterdata/UGrupoProduto.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovQueryBuilder.h"
#include "platform/DataSet.h"
#include "platform/SysUtils.h"
#include "platform/Variant.h"

#include <utility>

using namespace UNaturezaTributacao;

namespace {

// The key of an entry as one number: two entries of the same key
// (MesmaChave) give the same number. The regime counts for legal persons
// only.
uint64_t chaveNumerica(TModeloDF modelo, uint8_t pessoa, TRegTrib regime, TDestinoOperacao local, uint8_t tipoICMS,
                       uint8_t grupo, bool revendedor) {
    // Zeroed for natural and foreign persons, so that entries differing in nothing but the regime
    // share one key, as MesmaChave demands.
    uint64_t regimeDaChave = pessoa == PessoaJuridica ? uint64_t(regime) : 0;
    // Each part has its own byte and has to stay below 256, or it would spill into the next one:
    // grupo 3 puts a 3 at bit 40, a reseller a 1 at bit 48. The casts come before the shifts
    // because a shift by 32 or more does not fit an int.
    return uint64_t(modelo) | uint64_t(pessoa) << 8 | regimeDaChave << 16 | uint64_t(local) << 24 |
           uint64_t(tipoICMS) << 32 | uint64_t(grupo) << 40 | uint64_t(revendedor ? 1 : 0) << 48;
}

// Entries and search keys pass through the same function, so a lookup cannot disagree with the way
// an entry was filed. A new key part has to go into both overloads, into MesmaChave and into
// MesmaChaveDeBusca.
uint64_t chaveDe(const TNaturezaTributacao& e) {
    return chaveNumerica(e.ModeloDF, e.TipoPessoa, e.RegimeTributario, e.LocalDestinatario, e.ICMS.TipoICMS,
                         e.IdGrupoTipo, e.Revendedor);
}

uint64_t chaveDe(const TChaveTributacao& k) {
    return chaveNumerica(k.ModeloDF, k.TipoPessoa, k.RegimeTributario, k.LocalDestinatario, k.TipoICMS,
                         k.IdGrupoTipo, k.Revendedor);
}

// Inverse of pessoaDaLetra; a code that is neither legal nor foreign is stored as "F".
const char* letraPessoa(uint8_t pessoa) {
    switch (pessoa) {
        case PessoaJuridica:
            return "J";
        case PessoaEstrangeira:
            return "E";
        default:
            return "F";
    }
}

// "J" legal, "E" foreign, any other letter (or none) natural.
uint8_t pessoaDaLetra(std::string_view texto) {
    if (texto.empty()) {
        return PessoaFisica;
    }
    switch (texto.front()) {
        case 'J':
            return PessoaJuridica;
        case 'E':
            return PessoaEstrangeira;
        default:
            return PessoaFisica;
    }
}

std::string_view nomeRegime(TRegTrib regime) {
    // Any regime other than Simples Nacional is named as the normal one.
    return regime == RTSimplesNacional ? "RTSimplesNacional" : "RTRegimeNormal";
}

std::string_view nomeModelo(TModeloDF modelo) { return modelo == moNFCe ? "moNFCe" : "moNFe"; }

std::string_view nomeDestino(TDestinoOperacao destino) {
    switch (destino) {
        case doInterestadual:
            return "doInterestadual";
        case doExterior:
            return "doExterior";
        default:
            return "doInterna";
    }
}

// The purposes that have entries: 0 ("Indefinida") has none.
constexpr uint8_t PrimeiraFinalidade = 1;
// Both limits are included in the loop of MontaMatriz, so a new purpose needs this raised to get
// entries.
constexpr uint8_t UltimaFinalidade = 11;
// Purposes of third parties' goods and services: never classified here.
constexpr uint8_t RevendaDeTerceiros = 9;
constexpr uint8_t ServicoDeTerceiros = 10;

}  // namespace

// ---------------------------------------------------------------------------
// Keys and entries

TDestinoOperacao StrToLocalDestinatario(std::string_view letra) {
    // Empty text and letters other than "E" and "F" count as a destination inside the state. The
    // column TipoPessoa uses the same two letters with other meanings, foreign and natural person,
    // so the converters must not be swapped.
    if (letra.empty()) {
        return doInterna;
    }
    switch (letra.front()) {
        case 'E':
            return doExterior;
        case 'F':
            return doInterestadual;
        default:
            return doInterna;
    }
}

char LocalDestinatarioToChar(TDestinoOperacao valor) {
    switch (valor) {
        case doInterestadual:
            return 'F';
        case doExterior:
            return 'E';
        // 'D' has no case of its own in StrToLocalDestinatario; it is read back by the default
        // there.
        default:
            return 'D';
    }
}

// Keeps the first four characters as they come: "5102001" becomes "5102". Nothing is checked or
// stripped, so a dot would count as one of the four.
void TNaturezaTributacao::SetCFOP(std::string_view cfop) { FCFOP = SysUtils::Copy(cfop, 1, 4); }

// Testing the person of one side is enough for the regime rule, since both persons have already
// been found equal. This must stay in step with chaveNumerica, which is what the list really files
// by.
bool MesmaChave(const TNaturezaTributacao& a, const TNaturezaTributacao& b) {
    return a.IdGrupoTipo == b.IdGrupoTipo && a.ModeloDF == b.ModeloDF && a.ICMS.TipoICMS == b.ICMS.TipoICMS &&
           a.LocalDestinatario == b.LocalDestinatario && a.Revendedor == b.Revendedor &&
           a.TipoPessoa == b.TipoPessoa && (a.TipoPessoa != PessoaJuridica || a.RegimeTributario == b.RegimeTributario);
}

bool MesmaChaveDeBusca(const TNaturezaTributacao& entrada, const TChaveTributacao& chave) {
    return entrada.IdGrupoTipo == chave.IdGrupoTipo && entrada.ModeloDF == chave.ModeloDF &&
           entrada.ICMS.TipoICMS == chave.TipoICMS && entrada.LocalDestinatario == chave.LocalDestinatario &&
           entrada.Revendedor == chave.Revendedor && entrada.TipoPessoa == chave.TipoPessoa &&
           (entrada.TipoPessoa != PessoaJuridica || entrada.RegimeTributario == chave.RegimeTributario);
}

// Builds one line of labels and values for people to read, such as "Pessoa: J DFe: moNFe Dest:
// doInterna Revenda: N" at its end. The regime is shown even where the key ignores it.
std::string DescreveClassificacao(const TChaveTributacao& chave) {
    std::string texto = "Reg: ";
    texto += nomeRegime(chave.RegimeTributario);
    texto += " Class: ";
    texto += NomeFinalidadeGrupo(chave.IdGrupoTipo);
    texto += " ICMS: ";
    texto += UICMS::NomeDoTipo(chave.TipoICMS);
    texto += " Pessoa: ";
    texto += chave.TipoPessoa == PessoaJuridica ? "J" : "F";
    texto += " DFe: ";
    texto += nomeModelo(chave.ModeloDF);
    texto += " Dest: ";
    texto += nomeDestino(chave.LocalDestinatario);
    texto += " Revenda: ";
    texto += chave.Revendedor ? "S" : "N";
    return texto;
}

// ---------------------------------------------------------------------------
// TClassificacoesICMS

int TClassificacoesICMS::Adiciona(std::unique_ptr<TNaturezaTributacao> entrada) {
    // Finds or files the key in one step. Count() is taken before the entry is appended, so it is
    // the position the entry will get: with three entries held, the new one is filed under 3. The
    // first entry of a key wins; a later one changes nothing and gives -1.
    auto [posicao, nova] = FIndice.try_emplace(chaveDe(*entrada), Count());
    if (!nova) {
        return -1;  // the entry goes with the pointer
    }
    FItens.push_back(std::move(entrada));
    return posicao->second;
}

bool TClassificacoesICMS::Contem(const TNaturezaTributacao& entrada) const {
    return FIndice.count(chaveDe(entrada)) != 0;
}

// The entries themselves are duplicated, so the two lists share none. An entry whose key is
// already held here is not replaced.
void TClassificacoesICMS::Copia(const TClassificacoesICMS& other) {
    for (const auto& entrada : other.FItens) {
        Adiciona(std::make_unique<TNaturezaTributacao>(*entrada));
    }
}

// The list keeps ownership. Situation and CFOP may be changed through the pointer, but not a part
// of the key: the index is computed when the entry is added, and the entry would still be found
// under its old key.
TNaturezaTributacao* TClassificacoesICMS::GetItem(int index) const {
    if (index < 0 || index >= Count()) {
        throw Exception("List index out of bounds (" + std::to_string(index) + ")");
    }
    return FItens[size_t(index)].get();
}

// Both are emptied together, as the index holds positions in the item list.
void TClassificacoesICMS::Limpa() {
    FItens.clear();
    FIndice.clear();
}

// The pointer is borrowed from the list and lasts until Limpa.
TNaturezaTributacao* TClassificacoesICMS::Procura(const TChaveTributacao& chave) const {
    auto it = FIndice.find(chaveDe(chave));
    return it == FIndice.end() ? nullptr : FItens[size_t(it->second)].get();
}

// ---------------------------------------------------------------------------
// Stored rows

const TRecordSchema<TLinhaNaturezaTributacao>& TLinhaNaturezaTributacao::Schema() {
    using L = TLinhaNaturezaTributacao;
    // Most values sit inside Entrada, hence the pairs of functions that reach into it. Each pair
    // has to read back what it writes. A null TipoICMS is read as 0. The form is Insert because
    // Grava deletes the operation's rows and writes them anew.
    static const TRecordSchema<L> schema{
        "TEstNaturezaTributacao",
        {Col("Empresa", &L::Empresa), Col("IdNatureza", &L::IdNatureza),
         // The fiscal component's own code texts: a regime other than "0"
         // or "1" is refused, a model other than "55" or "65" is the NF-e.
         ColFn<L>(
             "RegimeTributario", [](L& l) { return NFeCodigoStr(l.Entrada.RegimeTributario); },
             [](L& l, const Variant& v) { l.Entrada.RegimeTributario = NFeValor<TRegTrib>(VarToStr(v)); }),
         ColFn<L>(
             "ModeloDF", [](L& l) { return NFeCodigoStr(l.Entrada.ModeloDF); },
             [](L& l, const Variant& v) { l.Entrada.ModeloDF = NFeValor<TModeloDF>(VarToStr(v)); }),
         ColFn<L>(
             "TipoPessoa", [](L& l) { return std::string(letraPessoa(l.Entrada.TipoPessoa)); },
             [](L& l, const Variant& v) { l.Entrada.TipoPessoa = pessoaDaLetra(VarToStr(v)); }),
         ColFn<L>(
             "LocalDestinatario",
             [](L& l) { return std::string(1, LocalDestinatarioToChar(l.Entrada.LocalDestinatario)); },
             [](L& l, const Variant& v) { l.Entrada.LocalDestinatario = StrToLocalDestinatario(VarToStr(v)); }),
         Col("IdGrupoTipo", &L::Entrada, &TNaturezaTributacao::IdGrupoTipo),
         ColFn<L>(
             "Revendedor", [](L& l) { return std::string(l.Entrada.Revendedor ? "S" : "N"); },
             [](L& l, const Variant& v) { l.Entrada.Revendedor = VarToStr(v) == "S"; }),
         ColFn<L>(
             "TipoICMS", [](L& l) { return int(l.Entrada.ICMS.TipoICMS); },
             [](L& l, const Variant& v) { l.Entrada.ICMS.TipoICMS = uint8_t(v.IsNullOrEmpty() ? 0 : v.AsInteger()); }),
         ColFn<L>(
             "SituacaoTributaria", [](L& l) { return l.Entrada.ICMS.SituacaoTributaria; },
             [](L& l, const Variant& v) { l.Entrada.ICMS.SituacaoTributaria = VarToStr(v); }),
         ColFn<L>(
             "CFOP", [](L& l) { return l.Entrada.GetCFOP(); },
             [](L& l, const Variant& v) { l.Entrada.SetCFOP(VarToStr(v)); })},
        {.Form = TWriteForm::Insert}};
    return schema;
}

// ---------------------------------------------------------------------------
// TClassificacaoFiscal

TClassificacaoFiscal::TClassificacaoFiscal() : FEntradas(std::make_unique<TClassificacoesICMS>()) {}

TClassificacaoFiscal::~TClassificacaoFiscal() = default;

void TClassificacaoFiscal::Carrega(int32_t idNatureza) {
    // Id 0 stands for an operation without a key yet: nothing is read and the entries present
    // stay. For an id already read the entries stay too, with changes made to them in memory.
    if (idNatureza == 0 || (idNatureza == IdNatureza && !FCargaFalhou)) {
        return;
    }
    IdNatureza = idNatureza;
    // A failed reading leaves the entries of whatever was held before: they
    // are not this operation's, so the next Carrega of it reads again
    // instead of serving them.
    FCargaFalhou = true;
    IQueryPtr query = NewQuery();
    query->SQL().SetText(
        "SELECT * FROM TEstNaturezaTributacao WHERE Empresa = :Empresa AND IdNatureza = :IdNatureza");
    query->ParamByName("Empresa").SetAsInteger(CodigoEmpresaAtual());
    query->ParamByName("IdNatureza").SetAsInteger(idNatureza);
    query->Open();
    // Rows are gathered in a list of their own, so the entries in use are not touched until the
    // whole result has been read.
    TClassificacoesICMS cadastradas;
    TMemDataSet& linhas = query->DataSet();
    while (!linhas.Eof()) {
        TLinhaNaturezaTributacao linha;
        DovTableRecord::LoadColumns(TLinhaNaturezaTributacao::Schema(), linhas, &linha);
        // Of several rows with one key the first read is kept. Rows of a foreign person that
        // differ in regime alone are such a case.
        cadastradas.Adiciona(std::make_unique<TNaturezaTributacao>(linha.Entrada));
        linhas.Next();
    }
    MontaMatriz(cadastradas);
    // Reached only when nothing above has thrown, which is what makes the next call for this id
    // return early.
    FCargaFalhou = false;
}

void TClassificacaoFiscal::Grava() {
    TQueryBuilder builder;
    int empresa = CodigoEmpresaAtual();
    // All rows of the operation in this company go first, because those below are plain inserts.
    builder.DeleteFmt("TEstNaturezaTributacao", "Empresa=%d AND IdNatureza=%d", {empresa, IdNatureza});
    for (int i = 0; i < FEntradas->Count(); ++i) {
        const TNaturezaTributacao& entrada = *FEntradas->GetItem(i);
        // Most of the matrix may be blank, and blank combinations are not stored. Clearing either
        // the situation or the CFOP of an entry therefore removes its row at the next save.
        if (entrada.ICMS.SituacaoTributaria.empty() || entrada.GetCFOP().empty()) {
            continue;
        }
        TLinhaNaturezaTributacao linha{empresa, IdNatureza, entrada};
        DovTableRecord::Write(builder, TLinhaNaturezaTributacao::Schema(), qkInsert, &linha);
    }
}

// Rebuilds the entries as the full set of combinations. A stored row whose key is not among them,
// such as a natural person marked as reseller, does not enter the list, and the next Grava deletes
// it without writing it back.
void TClassificacaoFiscal::MontaMatriz(const TClassificacoesICMS& cadastradas) {
    FEntradas->Limpa();
    // Adds one combination, blank unless a stored entry has the same key.
    auto adiciona = [&](TModeloDF modelo, uint8_t grupo, uint8_t pessoa, TRegTrib regime, bool revendedor,
                        TDestinoOperacao local, uint8_t tipoICMS) {
        auto entrada = std::make_unique<TNaturezaTributacao>();
        entrada->ModeloDF = modelo;
        entrada->IdGrupoTipo = grupo;
        entrada->TipoPessoa = pessoa;
        entrada->RegimeTributario = regime;
        entrada->Revendedor = revendedor;
        entrada->LocalDestinatario = local;
        entrada->ICMS.TipoICMS = tipoICMS;
        // The first stored entry of the same key gives its situation and
        // CFOP (the stored list holds one entry per key).
        if (const TNaturezaTributacao* cadastrada = cadastradas.Procura(
                {modelo, pessoa, regime, local, tipoICMS, grupo, revendedor})) {
            // Replaces the whole ICMS part, including TipoICMS, which the key has already shown to
            // be equal.
            entrada->ICMS = cadastrada->ICMS;
            entrada->SetCFOP(cadastrada->GetCFOP());
        }
        FEntradas->Adiciona(std::move(entrada));
    };
    const TRegTrib regimes[] = {RTRegimeNormal, RTSimplesNacional};
    const bool revendedores[] = {false, true};
    // Natural and legal persons get the two destinations inside the country; the foreign
    // destination is built for foreign persons alone.
    const TDestinoOperacao noPais[] = {doInterna, doInterestadual};
    const TDestinoOperacao todos[] = {doInterna, doInterestadual, doExterior};
    // For each ICMS type, a model and purpose keep 2 entries for natural persons, 8 for legal ones
    // and 6 for foreign ones, 16 in all. Over 2 models and 11 purposes that makes 352 entries per
    // ICMS type. The nesting also fixes the order in which GetItem numbers them.
    for (TModeloDF modelo : {moNFe, moNFCe}) {
        for (uint8_t grupo = PrimeiraFinalidade; grupo <= UltimaFinalidade; ++grupo) {
            for (uint8_t tipo = 0; tipo < UICMS::QuantidadeTiposICMS; ++tipo) {
                for (TDestinoOperacao local : noPais) {
                    // The regime passed is a filler, as it is no part of this key. The reseller
                    // flag is part of it, so a search for a natural person with Revendedor true
                    // finds nothing.
                    adiciona(modelo, grupo, PessoaFisica, RTRegimeNormal, false, local, tipo);
                }
            }
            for (uint8_t tipo = 0; tipo < UICMS::QuantidadeTiposICMS; ++tipo) {
                for (TRegTrib regime : regimes) {
                    for (bool revendedor : revendedores) {
                        for (TDestinoOperacao local : noPais) {
                            // Here the regime counts: two regimes, two reseller values and two
                            // destinations give the 8 entries.
                            adiciona(modelo, grupo, PessoaJuridica, regime, revendedor, local, tipo);
                        }
                    }
                }
            }
            // The regime is no part of a foreign person's key: the entries
            // built with the second regime repeat the first's and are
            // dropped by Adiciona.
            for (uint8_t tipo = 0; tipo < UICMS::QuantidadeTiposICMS; ++tipo) {
                // Twelve are built and six remain, two reseller values by three destinations.
                for (TRegTrib regime : regimes) {
                    for (bool revendedor : revendedores) {
                        for (TDestinoOperacao local : todos) {
                            adiciona(modelo, grupo, PessoaEstrangeira, regime, revendedor, local, tipo);
                        }
                    }
                }
            }
        }
    }
}

TNaturezaTributacao* TClassificacaoFiscal::Localiza(const TChaveTributacao& chave) const {
    // The matrix does have entries for these two purposes; they are held back here, at the lookup.
    if (chave.IdGrupoTipo == RevendaDeTerceiros || chave.IdGrupoTipo == ServicoDeTerceiros) {
        return nullptr;
    }
    // A pointer does not mean the combination was filled in: blank entries are found as well, with
    // an empty situation and CFOP. The caller has to look at those two before using them.
    return FEntradas->Procura(chave);
}

void TClassificacaoFiscal::AssignTo(TPersistentNoARC* dest) const {
    auto* destino = dynamic_cast<TClassificacaoFiscal*>(dest);
    // A null target or one of another class is left to the base class.
    if (destino == nullptr) {
        TPersistentNoARC::AssignTo(dest);
        return;
    }
    // With the id copied, a Carrega of the same operation on the target does not query again,
    // unless the target's own last reading failed.
    destino->IdNatureza = IdNatureza;
    destino->FEntradas->Copia(*FEntradas);
}
