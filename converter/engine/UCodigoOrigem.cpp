/*
 * Translates product codes of the source into product ids of the target, after normalizing them so
 * that "007" and "7" are one code. While a TCodigosDaImportacao exists for a connection, lookups
 * on it use a map in memory, filled by the first lookup; otherwise each lookup runs a query.
 * Products written during the import have to be passed to AnotaGravado, or a map already filled
 * will not know them.
 */
#include "converter/engine/UCodigoOrigem.h"

#include "converter/engine/UParametrosVdr.h"
#include "converter/engine/UProdutoVorn.h"
#include "converter/engine/URecusaLinha.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace UCodigoOrigem {

namespace {

bool ehSinal(char c) { return c == '+' || c == '-'; }

// Accepts "12", "+12" and "-3"; refuses an empty text, a lone sign and "1.5". Comparing with '0'
// and '9' keeps the test to ASCII digits in any locale.
bool ehNumeroInteiro(std::string_view texto) {
    if (!texto.empty() && ehSinal(texto.front())) {
        texto.remove_prefix(1);
    }
    return !texto.empty() && std::all_of(texto.begin(), texto.end(), [](char c) { return c >= '0' && c <= '9'; });
}

struct TProdutoDoCodigo {
    int32_t IdProduto = 0;
    std::string Codigo;
};

// The code as the database compares it: trailing blanks do not count.
std::string_view semBrancosFinais(std::string_view texto) {
    while (!texto.empty() && texto.back() == ' ') {
        texto.remove_suffix(1);
    }
    return texto;
}

// The main packagings of each code the target holds, in the order of
// their ids, each once.
struct TMapaCodigos {
    bool Lido = false;
    std::unordered_map<std::string, std::vector<TProdutoDoCodigo>> Produtos;

    // An empty code is not kept, in line with produtosDoCodigo, which finds nothing for one.
    void Anota(int32_t idProduto, const std::string& codigo) {
        const std::string_view chave = semBrancosFinais(codigo);
        if (chave.empty()) {
            return;
        }
        std::vector<TProdutoDoCodigo>& produtos = Produtos[std::string(chave)];
        // Keeps the list sorted by id, as the ORDER BY of the direct query does: 5 goes between 3
        // and 8. An id already present is not added again, so several packagings of one main
        // product do not look like an ambiguous code.
        auto lugar = std::lower_bound(produtos.begin(), produtos.end(), idProduto,
                                      [](const TProdutoDoCodigo& p, int32_t id) { return p.IdProduto < id; });
        if (lugar == produtos.end() || lugar->IdProduto != idProduto) {
            produtos.insert(lugar, {idProduto, codigo});
        }
    }
};

// The map of each connection an import runs on. An import uses its own
// from its own thread; only the list is shared.
std::mutex TravaMapas;
std::unordered_map<const TSQLConnection*, TMapaCodigos> Mapas;

// The pointer remains valid after the lock is released, because unordered_map does not move its
// elements when others are added or removed. It ends with the entry, in the destructor of
// TCodigosDaImportacao.
TMapaCodigos* mapaDaImportacao(const TSQLConnection& conexao) {
    std::lock_guard<std::mutex> trava(TravaMapas);
    auto mapa = Mapas.find(&conexao);
    return mapa == Mapas.end() ? nullptr : &mapa->second;
}

// Every code with one query, the first time the import asks for one.
TMapaCodigos& mapaLido(TSQLConnection& conexao, TMapaCodigos& mapa) {
    if (mapa.Lido) {
        return mapa;
    }
    TSQLQuery q(&conexao);
    q.SQL().SetText("SELECT DISTINCT IdProdutoPrincipal, Matricula FROM TEstProduto WHERE Matricula IS NOT NULL");
    q.Open();
    for (; !q.Eof(); q.Next()) {
        mapa.Anota(q.Fields(0).AsInteger(), q.Fields(1).AsString());
    }
    // Set only after the whole result has been read. If the query fails halfway, the next lookup
    // reads again, and Anota skips the entries already there.
    mapa.Lido = true;
    return mapa;
}

// The main packagings of the products that keep the code, at most two
// (two are already one too many).
std::vector<TProdutoDoCodigo> produtosDoCodigo(TSQLConnection& conexao, const std::string& codigo) {
    std::vector<TProdutoDoCodigo> produtos;
    if (codigo.empty()) {
        return produtos;
    }
    if (TMapaCodigos* mapa = mapaDaImportacao(conexao)) {
        const TMapaCodigos& lido = mapaLido(conexao, *mapa);
        auto achados = lido.Produtos.find(std::string(semBrancosFinais(codigo)));
        if (achados != lido.Produtos.end()) {
            // Copies one or two entries; the min keeps the range inside a list that has only one.
            produtos.assign(achados->second.begin(),
                            achados->second.begin() + std::min<size_t>(achados->second.size(), 2));
        }
        return produtos;
    }
    TSQLQuery q(&conexao);
    q.SQL().SetText(
        "SELECT FIRST 2 DISTINCT IdProdutoPrincipal, Matricula FROM TEstProduto WHERE Matricula = :Codigo "
        "ORDER BY IdProdutoPrincipal");
    q.ParamByName("Codigo").SetAsString(codigo);
    q.Open();
    for (; !q.Eof(); q.Next()) {
        produtos.push_back({q.Fields(0).AsInteger(), q.Fields(1).AsString()});
    }
    return produtos;
}

}  // namespace

// "+007" gives "7", "-05" gives "-5", "000" and "-0" give "0", and "A01" stays as it is. It works
// on the text and not on a number, so a code of any length is handled without overflow.
std::string Normaliza(std::string_view codigo) {
    std::string texto = SysUtils::Trim(codigo);
    if (!ehNumeroInteiro(texto)) {
        return texto;
    }
    const bool negativo = texto.front() == '-';
    const size_t inicio = texto.find_first_not_of('0', ehSinal(texto.front()) ? 1 : 0);
    if (inicio == std::string::npos) {
        return "0";
    }
    return (negativo ? "-" : "") + texto.substr(inicio);
}

// CodigoOrigem keeps the trimmed code as the source wrote it, for messages and ChaveProduto, while
// Matricula gets the normalized form that lookups compare. With GerarNovoIdProduto on, no id is
// set here.
void DefineCodigoProduto(UProdutoVorn::TProduto& produto, std::string_view codigo) {
    produto.CodigoOrigem = SysUtils::Trim(codigo);
    produto.Matricula = Normaliza(codigo);
    if (GerarNovoIdProduto) {
        return;
    }
    int id = 0;
    // The second test catches codes made of digits that do not fit an int, such as 99999999999.
    if (!ehNumeroInteiro(produto.CodigoOrigem) || !SysUtils::TryStrToInt(produto.Matricula, id)) {
        throw EConvertError("O código do produto \"" + produto.CodigoOrigem +
                            "\" não é um número inteiro, e com \"Gerar Novo Id Produto\" desligado ele seria o id "
                            "do produto");
    }
    produto.SetIdProduto(id);
    // With the code as its id, the product is its own main packaging.
    produto.IdProdutoPrincipal = id;
}

std::string ChaveProduto(const UProdutoVorn::TProduto& produto) {
    return produto.CodigoOrigem.empty() ? std::to_string(produto.IdProduto) : produto.CodigoOrigem;
}

ECodigoRepetido::ECodigoRepetido(std::string_view codigo, int32_t idExistente, std::string_view codigoExistente)
    : Exception("O código \"" + std::string(codigo) + "\" da origem é o mesmo do produto " +
                std::to_string(idExistente) + ", gravado do código \"" + std::string(codigoExistente) +
                "\": um deles precisa de outro código") {}

ECodigoRepetido::ECodigoRepetido(std::string_view codigo, int32_t idProduto, int32_t outroIdProduto)
    : Exception("O código \"" + std::string(codigo) + "\" da origem é de dois produtos do destino, " +
                std::to_string(idProduto) + " e " + std::to_string(outroIdProduto) +
                ": a linha não escolhe um deles") {}

std::optional<int32_t> IdProduto(TSQLConnection& conexao, std::string_view codigo) {
    const std::string chave = Normaliza(codigo);
    const std::vector<TProdutoDoCodigo> produtos = produtosDoCodigo(conexao, chave);
    if (produtos.empty()) {
        return std::nullopt;
    }
    // Two main packagings with one code, say 12 and 40, raise an exception instead of taking the
    // lower id, since the row would otherwise be tied to a product picked by chance.
    if (produtos.size() > 1) {
        throw ECodigoRepetido(chave, produtos[0].IdProduto, produtos[1].IdProduto);
    }
    return produtos.front().IdProduto;
}

int32_t IdProdutoReferido(TSQLConnection& conexao, std::string_view codigo) {
    if (std::optional<int32_t> id = IdProduto(conexao, codigo)) {
        return *id;
    }
    // The message shows the code as the source has it, trimmed but not normalized, so that it can
    // be found there.
    throw EReferenciaAusente("Produto de código " + SysUtils::Trim(codigo) + " não encontrado no destino");
}

// A single product with the code is enough to refuse it. lidoAntes, when given, replaces the
// stored code in the message: the user then sees the "007" read earlier and not the "7" in the
// database.
void ConfereCodigoLivre(TSQLConnection& conexao, std::string_view codigo, std::string_view lidoAntes) {
    const std::vector<TProdutoDoCodigo> produtos = produtosDoCodigo(conexao, Normaliza(codigo));
    if (produtos.empty()) {
        return;
    }
    throw ECodigoRepetido(SysUtils::Trim(codigo), produtos.front().IdProduto,
                          lidoAntes.empty() ? std::string_view(produtos.front().Codigo) : lidoAntes);
}

// IdProdutoPrincipal and Matricula must have their final values by now, because a map once read is
// not read again.
void AnotaGravado(TSQLConnection& conexao, const UProdutoVorn::TProduto& produto) {
    TMapaCodigos* mapa = mapaDaImportacao(conexao);
    // A map not read yet reads the product with the rest.
    if (mapa != nullptr && mapa->Lido) {
        mapa->Anota(produto.IdProdutoPrincipal, produto.Matricula);
    }
}

TCodigosDaImportacao::TCodigosDaImportacao(TSQLConnection& conexao) : FConexao(conexao) {
    std::lock_guard<std::mutex> trava(TravaMapas);
    // emplace leaves an existing entry untouched. As the constructor throws, this object's
    // destructor does not run, so the map of the import already under way is not erased.
    if (!Mapas.emplace(&conexao, TMapaCodigos{}).second) {
        throw Exception("Já existe uma importação em andamento nesta conexão");
    }
}

TCodigosDaImportacao::~TCodigosDaImportacao() {
    std::lock_guard<std::mutex> trava(TravaMapas);
    // Maps are found by the connection's address, so an entry left behind could serve old codes to
    // a later connection created at the same address.
    Mapas.erase(&FConexao);
}

}  // namespace UCodigoOrigem
