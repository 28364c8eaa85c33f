/*
 * Reads a PostgreSQL product catalogue into the target. Inicializar opens the connection, offers
 * the product import and registers AjustaMarcaIndefinida to run before it. CarregaOrigem passes
 * each row through two maps: one writes straight into the product, translating the unit on the
 * way, the other collects two flags that are combined into Ativo. Both maps are function-local
 * statics, built on first use and shared by the rows.
 */
#include "converter/sources/servers/UDriverGuappo.h"

#include "converter/engine/UImportProdutos.h"
#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/leitura/URegrasLeitura.h"
#include "converter/sources/servers/UCamposProdutoCSV.h"
#include "converter/sources/servers/UOrigemServidor.h"
#include "domain/masterdata/UProdutoIntf.h"
#include "foundation/DovFirebird.h"
#include "platform/DataSet.h"
#include "platform/SourceConnection.h"
#include "platform/SysUtils.h"

#include <array>

using namespace UMapaLeitura;

namespace {

using TProdutoVorn = UProdutoVorn::TProduto;

// Guappo's unit names and the target's codes, tried in this order: the
// first name that begins with the source's text gives its code.
constexpr std::array<std::pair<std::string_view, std::string_view>, 29> kUnidades = {{
    {"AMPOLA", "AMP"}, {"BALDE", "BD"},  {"FOLHA", "FL"},  {"BARRA", "BR"},   {"CAPS", "CAP"},  {"JOGO", "JG"},
    {"BISNAG", "BS"},  {"BLOCO", "BL"},  {"BOBINA", "BO"}, {"BOMB", "BB"},    {"CART", "CR"},   {"CENTO", "CT"},
    {"DUZIA", "DZ"},   {"FARDO", "FA"},  {"FRASCO", "FR"}, {"GALAO", "GL"},   {"GF", "GR"},     {"GRAMAS", "G"},
    {"KIT", "KT"},     {"LATA", "LT"},   {"LITRO", "L"},   {"MILHEI", "MI"},  {"PACOTE", "PT"}, {"PARES", "PR"},
    {"POTE", "PT"},    {"RESMA", "RM"},  {"ROLO", "RL"},   {"SACO", "SC"},    {"TON", "TL"},
}};

// Packagings the target sells by the unit.
constexpr std::array<std::string_view, 11> kEmbalagensUN = {"UNID",   "DISP", "PALETE", "SACOLA", "TAMBOR", "TANQUE",
                                                            "TUBO",   "VASIL", "VIDRO", "BANDEJ", "EMBAL"};

// Compares without regard to case; a text shorter than the prefix is refused before the cut.
bool comecaCom(std::string_view texto, std::string_view prefixo) {
    return texto.size() >= prefixo.size() && SysUtils::SameText(texto.substr(0, prefixo.size()), prefixo);
}

// A null flag counts as not set, so the value is tested for null before it is read as a boolean.
bool marcado(const Variant& valor) { return !valor.IsNull() && valor.AsBoolean(); }

// The two flags that together take a product out of the catalogue.
struct TSituacaoGuappo {
    // Both start as false, which leaves the product active unless the row says otherwise.
    bool Inativo = false;
    bool Excluida = false;
};

void custoNota(TProdutoVorn& produto, double custo) { produto.CustoNota = custo; }
void unidade(TProdutoVorn& produto, std::string_view texto) {
    produto.UnidadeMedida = MontaUndMedida(TraduzUnidade(texto), 1.0);
}
// The price is read as Currency and becomes a double only when handed to the setter.
void precoVenda(TProdutoVorn& produto, Currency preco) { produto.SetPrecoVenda(preco.ToDouble()); }

const TMapaLeitura<TProdutoGuappo>& mapaProduto() {
    static const TMapaLeitura<TProdutoGuappo> mapa{
        Campo("codigogeral", &TProdutoVorn::SetCodBarras, Texto),
        Campo("descricao", &TProdutoVorn::SetDescricao, URegrasLeitura::DescricaoOuSemDescricao),
        Campo("precocustoembalagem", &custoNota, Real),
        Campo("vendafracionadaunitario", &TProdutoVorn::Fracionado, marcado),
        Campo("unidade", &unidade, Texto),
        Campo("cest", &UCamposProdutoCSV::CodigoCEST, Texto),
        Campo("precovendaunitario", &precoVenda, Decimal),
        Campo("saldoinicial", &TProdutoGuappo::Estoque, Decimal),
    };
    return mapa;
}

// The flags go to a struct of their own because Ativo depends on both, while a map entry handles
// one column.
const TMapaLeitura<TSituacaoGuappo>& mapaSituacao() {
    static const TMapaLeitura<TSituacaoGuappo> mapa{
        Campo("inativo", &TSituacaoGuappo::Inativo, marcado),
        Campo("excluida", &TSituacaoGuappo::Excluida, marcado),
    };
    return mapa;
}

// The two constants exist for the registration that their initialisation performs. The same class
// is registered once for each map.
[[maybe_unused]] const bool kMapaProduto = Registra(TProdutoGuappo::ClassInfo(), mapaProduto());
[[maybe_unused]] const bool kMapaSituacao = Registra(TProdutoGuappo::ClassInfo(), mapaSituacao());

}  // namespace

std::string TraduzUnidade(std::string_view unidade) {
    // This is the one prefix test, and it comes first: "cx 12" and "CXA" both give "CX". The lists
    // below need the whole word, so "Litro" gives "L".
    if (comecaCom(unidade, "cx")) {
        return "CX";
    }
    for (std::string_view palavra : kEmbalagensUN) {
        if (SysUtils::SameText(unidade, palavra)) {
            return "UN";
        }
    }
    // The table's entries are "name,code": only the whole name gives a code.
    for (const auto& [nome, codigo] : kUnidades) {
        if (SysUtils::SameText(nome, unidade)) {
            return std::string(codigo);
        }
    }
    // A unit that no rule knows, an empty one included, goes on unchanged.
    return std::string(unidade);
}

void TProdutoGuappo::CarregaOrigem(TMemDataSet& ds) {
    TProdutoVorn::CarregaOrigem(ds);
    mapaProduto().Aplica(*this, ds);
    TSituacaoGuappo situacao;
    // Aplica reads the same row a second time, into the flags; it does not touch the product.
    mapaSituacao().Aplica(situacao, ds);
    // Only a product both inactive and deleted leaves the catalogue.
    Ativo = !(situacao.Inativo && situacao.Excluida);
}

const char* const TDriverGuappo::Secao = "guappo";

// The result's column names are the ones the maps ask for, so a renamed column has to change in
// both places. The LEFT JOINs keep products that have no unit or no price row.
const char* const TDriverGuappo::SQLProdutos =
    "SELECT m.codigo, codigogeral, m.descricao, descricaoresumida, inativo, m.precocustoembalagem, "
    "m.precocustounitario, qtditensembalagem, vendafracionadaunitario, m.datahoraalteracao, unidadeindividual, "
    "unidadeembalagem, nivel, csticms, cstpiscofins, deolhonoimposto, marca, origem, mercadoriaoriginal, "
    "saldoinicial, saldominimo, saldomaximo, cest, codigoanp, precocustoinicial, referencia, saldoorcado, excluida, "
    "u.unidade, p.precovendaunitario FROM mercadorias m LEFT JOIN unidades u ON (m.UnidadeIndividual=u.codigo) "
    "LEFT JOIN tabelasprecomercadoria p ON (p.mercadoria=m.codigo) ";

// Defined here because the header only forward-declares TSourceConnection, and the unique_ptr
// needs the full type to delete it.
TDriverGuappo::TDriverGuappo() = default;

TDriverGuappo::~TDriverGuappo() {
    // The implementations point at the connection: they go first.
    Implementacoes.clear();
    // FConexao goes after this body and before the base class, so the inherited pointer is cleared
    // while it is still valid.
    Conexao = nullptr;
}

void TDriverGuappo::Inicializar() {
    // FConexao keeps the ownership; the inherited Conexao is a view of it and lives no longer.
    FConexao = UOrigemServidor::AbrePostgres(*this, Secao);
    Conexao = FConexao.get();
    static const TImportacao importacoes[] = {
        {TImportProdutos::ClassInfo(), TProdutoGuappo::ClassInfo(), SQLProdutos},
    };
    AdicionaImportacoes(importacoes);
    RegistraProcedimentoAntes(TImportProdutos::ClassInfo(), &TDriverGuappo::AjustaMarcaIndefinida, this);
}

void TDriverGuappo::AjustaMarcaIndefinida(TSourceConnection*, TSQLConnection* conexaoDestino) {
    // An UPDATE only renames: if the target has no brand 1, no row changes and none is created.
    conexaoDestino->ExecuteDirect("UPDATE TEstMarca SET Descricao='INDEFINIDA' WHERE IdMarca=1");
}
