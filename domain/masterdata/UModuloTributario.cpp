/*
 * Keeps four tax tables in memory and answers tax questions about products, from those copies
 * where it can. Inicia makes the module the running one, fills the caches and subscribes to change
 * events; Handle then reloads the cache an event concerns, until Finaliza releases everything. The
 * static look-ups reach the caches through ModuloTributarioAtivo. Each cache has one current row:
 * a search moves it and the reads that follow take their values from it, so a search and its reads
 * belong together. PesquisaCEST differs in querying the database, and EscolheAliquotaMVA in
 * working only on its arguments and a parameter.
 */
#include "domain/masterdata/UModuloTributario.h"

#include "domain/masterdata/UCEST.h"
#include "domain/masterdata/UCFOP.h"
#include "domain/masterdata/UICMS.h"
#include "foundation/DovConnectionPool.h"
#include "foundation/DovFirebird.h"
#include "foundation/UCatalogoParametros.h"
#include "foundation/UParametros.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

#include <algorithm>
#include <mutex>

// Set by Inicia; Finaliza and the destructor clear it only if it still points to the module that
// is ending. It does not own the module.
TModuloTributario* ModuloTributarioAtivo = nullptr;

namespace UModuloTributario {

// One cached table: the rows a query returned, held in memory, ordered by
// its index fields, with a current row that look-ups move. Index values are
// compared as texts without the blanks a CHAR column pads them with.
class TCacheTabela {
public:
    TCacheTabela(std::string sql, std::vector<std::string> indice)
        : FSQL(std::move(sql)), FIndice(std::move(indice)) {}

    // Reads the rows again on the calling thread's connection.
    void Carrega() {
        // Everything is built in local variables and moved into the fields at the end, so a query
        // that throws leaves the earlier rows in place.
        IQueryPtr query = NewQuery(CurrentConnection);
        query->SQL().SetText(FSQL);
        query->Open();
        // The rows are moved out of the query, not copied, so the query must not be read after
        // this.
        TMemDataSet dados = std::move(query->DataSet());
        std::vector<int> colunas;
        for (const std::string& campo : FIndice) {
            // An index field the query did not return gives a negative column, and its key part
            // becomes an empty text below.
            colunas.push_back(dados.FieldIndex(campo));
        }
        std::vector<std::vector<std::string>> chaves(size_t(dados.RecordCount()));
        for (size_t linha = 0; linha < chaves.size(); ++linha) {
            for (int coluna : colunas) {
                chaves[linha].push_back(coluna < 0 ? std::string() : texto(dados, linha, coluna));
            }
        }
        // Only row numbers are sorted; the rows and their keys stay in query order, so one number
        // addresses both FDados and FChaves.
        std::vector<size_t> ordem(chaves.size());
        for (size_t i = 0; i < ordem.size(); ++i) {
            ordem[i] = i;
        }
        // Keys compare as texts, field by field: the keys "2" and "10" in rows 0 and 1 give the
        // order 1, 0. The sort is stable, so rows with equal keys keep the query's order and
        // Localiza finds the earliest of them.
        std::stable_sort(ordem.begin(), ordem.end(), [&](size_t a, size_t b) { return chaves[a] < chaves[b]; });
        FDados = std::move(dados);
        FChaves = std::move(chaves);
        FOrdem = std::move(ordem);
        // The old position could lie beyond the new rows. With no rows, 0 is out of range too,
        // which the reading methods check.
        FAtual = 0;
    }

    // Moves to the first row, in index order, whose first index fields hold
    // valores; false (the position kept) when there is none.
    bool Localiza(const std::vector<std::string>& valores) {
        auto menor = [&](size_t linha, const std::vector<std::string>& procurado) {
            return comparaPrefixo(FChaves[linha], procurado) < 0;
        };
        // The binary search may use just the leading fields because rows sorted by the whole key
        // are also sorted by its beginning. It stops at the first row not below valores, which may
        // be a greater one, hence the equality test that follows.
        auto it = std::lower_bound(FOrdem.begin(), FOrdem.end(), valores, menor);
        if (it == FOrdem.end() || comparaPrefixo(FChaves[*it], valores) != 0) {
            return false;
        }
        FAtual = *it;
        return true;
    }

    // Whether the current row's first index fields hold valores.
    bool AtualTem(const std::vector<std::string>& valores) const {
        // Lets a caller skip the search when the row it wants is already current; the range test
        // covers an empty table.
        return FAtual < FChaves.size() && comparaPrefixo(FChaves[FAtual], valores) == 0;
    }

    // The current row's value of a field (Null when the table has no such
    // field or no row).
    Variant Valor(std::string_view campo) const {
        int coluna = FDados.FieldIndex(campo);
        if (coluna < 0 || FAtual >= FChaves.size()) {
            return Variant::Null();
        }
        return FDados.CellValue(FAtual, coluna);
    }
    // Unlike the index keys, the text is returned without trimming here, so blanks that a search
    // ignored can still appear in it.
    std::string Texto(std::string_view campo) const {
        int coluna = FDados.FieldIndex(campo);
        if (coluna < 0 || FAtual >= FChaves.size()) {
            return {};
        }
        return FDados.CellText(FAtual, coluna);
    }
    // Null, an empty value, an unknown field and an empty table all give 0, so a caller cannot
    // tell them from a stored rate of 0.
    double Numero(std::string_view campo) const {
        Variant valor = Valor(campo);
        return valor.IsNullOrEmpty() ? 0.0 : valor.AsDouble();
    }

    int Linhas() const { return int(FChaves.size()); }

private:
    static std::string texto(const TMemDataSet& dados, size_t linha, int coluna) {
        return dados.CellIsNull(linha, coluna) ? std::string() : SysUtils::TrimRight(dados.CellText(linha, coluna));
    }
    // The key's first fields against valores.
    static int comparaPrefixo(const std::vector<std::string>& chave, const std::vector<std::string>& valores) {
        // Each field is compared whole, so "prefix" means the first fields of the key, not the
        // first characters of a text: "220" does not match "2203". Values beyond the number of
        // index fields are ignored.
        for (size_t i = 0; i < valores.size() && i < chave.size(); ++i) {
            int c = chave[i].compare(valores[i]);
            if (c != 0) {
                return c;
            }
        }
        return 0;
    }

    std::string FSQL;
    std::vector<std::string> FIndice;
    TMemDataSet FDados;
    std::vector<std::vector<std::string>> FChaves;  // by row
    std::vector<size_t> FOrdem;                     // rows in index order
    // A row number in FDados and FChaves, not a position in FOrdem.
    size_t FAtual = 0;
};

}  // namespace UModuloTributario

using UModuloTributario::TCacheTabela;

namespace {

const char* const CESTQualquerNCM = "0199900";

// The lock of the look-ups that move the shared caches' positions. It
// outlives every module, so that a look-up never meets a freed lock.
std::mutex& trava() {
    // A static local is created on the first call, and the language guarantees this happens once
    // even when several threads arrive together.
    static std::mutex mutex;
    return mutex;
}

// A text from outside compared with a column: bound, and typed wide enough
// that a longer text simply matches nothing.
const char* const TextoLivre = "CAST(? AS VARCHAR(8191))";

// For 2 it returns two CAST placeholders separated by a comma, each taking one bound value. For 0
// it returns an empty text, which would leave an IN list without elements, so the caller tests for
// segments first.
std::string listaDeTextos(size_t quantidade) {
    std::string lista;
    for (size_t i = 0; i < quantidade; ++i) {
        lista += (i == 0 ? "" : ", ") + std::string(TextoLivre);
    }
    return lista;
}

}  // namespace

// Defined here, not in the header, because the unique_ptr members need the complete TCacheTabela.
TModuloTributario::TModuloTributario() = default;

// Covers a module destroyed without Finaliza: the event bus and the global pointer must not keep
// the address of a dead object. After Finaliza both steps find nothing to do.
TModuloTributario::~TModuloTributario() {
    if (FInscrito) {
        EventBus().Unsubscribe(this);
    }
    if (ModuloTributarioAtivo == this) {
        ModuloTributarioAtivo = nullptr;
    }
}

void TModuloTributario::Inicia() {
    ModuloTributarioAtivo = this;
    FCFOPs = std::make_unique<TCacheTabela>(
        "SELECT Codigo, Descricao, IdRelacionada, MovimentaEstoque FROM TGerCFOP", std::vector<std::string>{"Codigo"});
    // LPAD to length 2 cuts the CEST to its first two characters, which become SEGMENTO. As the
    // last index field it only orders rows of equal CEST and NCM.
    FCESTs = std::make_unique<TCacheTabela>(
        "SELECT CEST, NCM, DESCRICAO, AliqMVA, AliqMVA1, LPAD(CEST, 2) AS SEGMENTO FROM TEstCEST",
        std::vector<std::string>{"CEST", "NCM", "SEGMENTO"});
    // The LEFT JOIN keeps a group that has no state rows; its Estado is Null and becomes an empty
    // key, which a search with a state given does not match.
    FICMSPorEstado = std::make_unique<TCacheTabela>(
        "SELECT Grp.IdTributacao, Grp.Tipo, Grp.LimiteMaximo, Grp.AproveitarCredito, UF.Estado, UF.AliqCompra, "
        "UF.AliqCompraRed, UF.AliqVenda, UF.AliqReducao, UF.Aliq_FCP_DEST, UF.ICMSST_Reducao, UF.ICMSST_Aliquota, "
        "UF.CBenef FROM TEstTributacao Grp LEFT JOIN TEstTributacaoEstados UF ON UF.IdTributacao = Grp.IdTributacao",
        std::vector<std::string>{"IdTributacao", "Estado"});
    FTabelaICMS = std::make_unique<TCacheTabela>("SELECT * FROM TGerIcms", std::vector<std::string>{"Origem"});
    CarregaCFOPs();
    CarregaCESTs();
    CarregaICMSPorEstado();
    CarregaTabelaICMS();
    EventBus().Subscribe(this, {TEventoGrupoIcmsAtualizado::ClassInfo(), TEventoCESTsAtualizados::ClassInfo(),
                                TEventoCFOPAtualizado::ClassInfo()});
    // Set only once Subscribe has returned, so Finaliza and the destructor undo only a
    // subscription that was made.
    FInscrito = true;
}

void TModuloTributario::Finaliza() {
    // Unsubscribing comes before the caches are freed, and clearing the flag keeps the destructor
    // from unsubscribing again.
    if (FInscrito) {
        EventBus().Unsubscribe(this);
        FInscrito = false;
    }
    {
        // The MVA and interstate look-ups hold this lock while they read, so the caches are not
        // freed in the middle of one of them.
        std::lock_guard<std::mutex> guarda(trava());
        if (ModuloTributarioAtivo == this) {
            ModuloTributarioAtivo = nullptr;
        }
        FCFOPs.reset();
        FCESTs.reset();
        FICMSPorEstado.reset();
        FTabelaICMS.reset();
    }
    TModuloSistema::Finaliza();
}

// The interstate rate table has no event here: Inicia reads it, and a later change needs a call to
// CarregaTabelaICMS.
void TModuloTributario::Handle(TEvent& event) {
    if (dynamic_cast<TEventoGrupoIcmsAtualizado*>(&event) != nullptr) {
        CarregaICMSPorEstado();
    } else if (dynamic_cast<TEventoCESTsAtualizados*>(&event) != nullptr) {
        CarregaCESTs();
    } else if (dynamic_cast<TEventoCFOPAtualizado*>(&event) != nullptr) {
        CarregaCFOPs();
    }
}

// This and the three methods below do nothing while their cache does not exist, that is, before
// Inicia and after Finaliza.
void TModuloTributario::CarregaCFOPs() {
    if (FCFOPs) {
        FCFOPs->Carrega();
    }
}

void TModuloTributario::CarregaCESTs() {
    if (FCESTs) {
        FCESTs->Carrega();
    }
}

void TModuloTributario::CarregaICMSPorEstado() {
    if (FICMSPorEstado) {
        FICMSPorEstado->Carrega();
    }
}

void TModuloTributario::CarregaTabelaICMS() {
    if (FTabelaICMS) {
        FTabelaICMS->Carrega();
    }
}

bool TModuloTributario::LocalizaCFOP(TCFOP& cfop, std::string_view codigo) {
    TModuloTributario* modulo = ModuloTributarioAtivo;
    if (modulo == nullptr || !modulo->FCFOPs || codigo.empty()) {
        return false;
    }
    TCacheTabela& cache = *modulo->FCFOPs;
    cfop.Codigo.clear();
    std::vector<std::string> chave{std::string(codigo)};
    // Repeated look-ups of the same code stay on the current row and skip the binary search.
    if (!cache.AtualTem(chave) && !cache.Localiza(chave)) {
        return false;
    }
    cfop.Codigo = cache.Texto("Codigo");
    cfop.Descricao = cache.Texto("Descricao");
    cfop.MovimentaEstoque = cache.Texto("MovimentaEstoque") == "S";
    cfop.IdRelacionada = cache.Texto("IdRelacionada");
    return true;
}

double TModuloTributario::AliquotaMVAPorCEST(std::string_view cest, std::string_view ncm, bool primeiraMVA) {
    if (ModuloTributarioAtivo == nullptr || cest.empty()) {
        return 0;
    }
    std::lock_guard<std::mutex> guarda(trava());
    // Read again under the lock, since Finaliza clears the pointer and frees the caches under that
    // same lock and may have run while this call waited.
    TModuloTributario* modulo = ModuloTributarioAtivo;
    if (modulo == nullptr || !modulo->FCESTs) {
        return 0;
    }
    TCacheTabela& cache = *modulo->FCESTs;
    const char* campo = primeiraMVA ? "AliqMVA" : "AliqMVA1";
    std::string n(ncm);
    // For the NCM "2203" the tries are "2203", "220" and "22"; the next text has one character and
    // ends the loop with 0. The longest match wins because the longest text is tried first.
    while (n.size() > 1) {
        if (cest != CESTQualquerNCM) {
            if (cache.Localiza({std::string(cest), n})) {
                return cache.Numero(campo);
            }
            n.pop_back();
            continue;
        }
        // This CEST is searched without the NCM, so the first pass already decides the result.
        return cache.Localiza({CESTQualquerNCM}) ? cache.Numero(campo) : 0;
    }
    return 0;
}

void TModuloTributario::PesquisaCEST(std::string_view ncm, std::string_view cest,
                                     const std::vector<std::string>& segmentos, TPesquisaCEST& resultado) {
    resultado = TPesquisaCEST{};
    if (ModuloTributarioAtivo == nullptr || ncm.empty()) {
        return;
    }
    // Parameters are bound by position, so values must be appended in the same order as their
    // placeholders enter the SQL. Two segments, six NCM prefixes and a CEST make nine values.
    std::vector<Variant> valores;
    std::string sql = "SELECT * FROM TEstCEST WHERE ";
    if (!segmentos.empty()) {
        sql += "LEFT(CEST, 2) IN (" + listaDeTextos(segmentos.size()) + ")";
        valores.insert(valores.end(), segmentos.begin(), segmentos.end());
    } else {
        sql += "LEFT(CEST, 2) <> '28'";
    }
    if (cest == CESTQualquerNCM) {
        sql += std::string(" AND CEST = ") + TextoLivre;
        valores.emplace_back(CESTQualquerNCM);
    } else {
        sql += " AND NCM IN (" + listaDeTextos(std::size(UCEST::TamanhosPrefixoNCM)) + ")";
        for (int tamanho : UCEST::TamanhosPrefixoNCM) {
            // An NCM shorter than the requested size is used whole, so the list may hold repeated
            // values, which do not change what IN matches.
            valores.emplace_back(SysUtils::Copy(ncm, 1, tamanho));
        }
        if (!cest.empty()) {
            sql += std::string(" AND CEST = ") + TextoLivre;
            valores.emplace_back(cest);
        }
    }
    // Puts the most specific NCM first; the fields below are taken from that first row.
    sql += " ORDER BY CHAR_LENGTH(NCM) DESC";
    IQueryPtr query = NewQuery(CurrentConnection);
    query->SQL().SetText(sql);
    for (size_t i = 0; i < valores.size(); ++i) {
        query->Params()[int(i)].SetValue(valores[i]);
    }
    query->Open();
    if (query->IsEmpty()) {
        return;
    }
    resultado.CEST = query->FieldByName("CEST").AsString();
    resultado.NCM = query->FieldByName("NCM").AsString();
    resultado.Descricao = query->FieldByName("DESCRICAO").AsString();
    resultado.Segmento = SysUtils::Copy(resultado.CEST, 1, 2);
    resultado.AliqMVA = query->FieldByName("AliqMVA").AsFloat();
    resultado.AliqMVA1 = query->FieldByName("AliqMVA1").AsFloat();
    resultado.Quantidade = query->RecordCount();
}

void TModuloTributario::AliquotasInterestaduais(int32_t idTributacao, std::string_view ufOrigem,
                                                std::string_view ufDestino, TIcmsInterestadual& resultado) {
    LimpaIcmsInterestadual(resultado);
    if (ufOrigem.empty() && ufDestino.empty()) {
        return;
    }
    resultado.UFOrigem = std::string(ufOrigem);
    resultado.UFDestino = std::string(ufDestino);
    if (ModuloTributarioAtivo == nullptr || ufOrigem.empty() || ufDestino.empty()) {
        return;
    }
    std::lock_guard<std::mutex> guarda(trava());
    TModuloTributario* modulo = ModuloTributarioAtivo;
    if (modulo == nullptr || !modulo->FICMSPorEstado || !modulo->FTabelaICMS) {
        return;
    }
    TCacheTabela& grupos = *modulo->FICMSPorEstado;
    TCacheTabela& tabela = *modulo->FTabelaICMS;
    // The cache keys are texts, so the group's number must be turned into one to be compared.
    std::string grupo = SysUtils::IntToStr(idTributacao);
    std::string origem(ufOrigem);
    std::string destino(ufDestino);
    // The interstate table's rate from one state to another; 0 when the
    // table has no row of the state or no column of the other.
    auto taxa = [&tabela](const std::string& de, const std::string& para) {
        // The destination state forms the column name: from "SP" to "RJ" reads DESTINO_RJ in the
        // row whose Origem is "SP".
        return tabela.Localiza({de}) ? tabela.Numero("DESTINO_" + para) : 0.0;
    };

    // The interstate rate replaces only a missing row. If the group has a row for the state but
    // its rate is Null, the result is 0.
    if (grupos.Localiza({grupo, origem})) {
        resultado.AliqCompra = grupos.Numero("AliqCompra");
        resultado.AliqCompraRed = grupos.Numero("AliqCompraRed");
    } else {
        resultado.AliqCompra = taxa(origem, destino);
    }
    // This search moves the same cache away from the origin's row, so the purchase rates had to be
    // read before it.
    if (grupos.Localiza({grupo, destino})) {
        resultado.AliqVenda = grupos.Numero("AliqVenda");
        resultado.AliqReducao = grupos.Numero("AliqReducao");
        resultado.ICMSST_Reducao = grupos.Numero("ICMSST_Reducao");
        resultado.ICMSST_Aliquota = grupos.Numero("ICMSST_Aliquota");
        resultado.CBenef = grupos.Texto("CBenef");
    } else {
        resultado.AliqVenda = taxa(destino, destino);
    }
    // A state's internal rate is its rate to itself, in the DESTINO_ column of its own row.
    resultado.AliqInternaDestino = taxa(destino, destino);
    resultado.AliqInternaOrigem = taxa(origem, origem);
}

double TModuloTributario::EscolheAliquotaMVA(bool primeiraMVA, bool condicao, uint8_t beneficio, const TCEST& cest) {
    // With rates 40 and 50, benefit 1, condicao true and the parameter on, the result is 50 even
    // when primeiraMVA asks for the 40. The parameter is read only after the other conditions
    // hold.
    if ((beneficio == 1 || beneficio == 2) && condicao &&
        Parametro(TParametroEnum::NaoAproveitaReducaoMVA).AsBoolean()) {
        return std::max(cest.AliqMVA, cest.AliqMVA1);
    }
    return primeiraMVA ? cest.AliqMVA : cest.AliqMVA1;
}
