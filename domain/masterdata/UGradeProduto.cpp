/*
 * Loads the variants of a main product as items and rebuilds product rows, attribute rows and
 * stock from those items. GeraGrade drives the write path: it indexes the stored variants by value
 * set, then lets each active item claim its variant through GravaItem, so what is left in the
 * index afterwards was claimed by nobody and is switched off unless its id was kept another way.
 * Stock comes last, because DistribuiEstoque needs the variant ids that GravaItem puts into the
 * items.
 */
#include "domain/masterdata/UGradeProduto.h"

#include "domain/masterdata/UEmbalagem.h"
#include "domain/masterdata/UEmpresaAtual.h"
#include "domain/masterdata/UInventario.h"
#include "domain/masterdata/UProduto.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/DovStrUtils.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

// Quantities below this are taken as none.
constexpr double QuantidadeMinima = 0.001;

// Two descriptions are the same value when they agree after this step. LocalizaVariacao applies
// the same rule in SQL with UPPER(TRIM(...)), so the two must change together.
std::string normaliza(const std::string& texto) { return SysUtils::AnsiUpperCase(SysUtils::Trim(texto)); }

bool contem(const std::vector<int32_t>& ids, int32_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// A distribution entry counts even with quantity 0: it is a target, and a target of 0 can move
// stock back out of a variant.
bool temDistribuicao(const RItemGrade& item) {
    return !item.Distribuicao.empty() || std::fabs(item.Quantidade) > QuantidadeMinima;
}

}  // namespace

std::string UGradeProduto::ChaveVariacao(const TGradeStrArray& descricoes) {
    std::vector<std::string> valores;
    valores.reserve(descricoes.size());
    for (const std::string& descricao : descricoes) {
        valores.push_back(normaliza(descricao));
    }
    // Sorting makes the key independent of the attribute order: "M", "Azul" and "azul", "M" both
    // give "AZUL|M|".
    std::sort(valores.begin(), valores.end());
    std::string chave;
    for (const std::string& valor : valores) {
        chave += valor + "|";
    }
    return chave;
}

TPrimaryKey TGradeProduto::GetPrimaryKey() const { return MakePrimaryKey({"IdProdutoGrade", 0}); }

void TGradeProduto::CarregaItens(int32_t idProdutoPrincipal) {
    Itens.clear();
    Desativar.clear();
    IQueryPtr query = NewQuery(Connection());
    query->SQL().SetText(
        "SELECT g.IdProdutoGrade, g.IdProdutoPrincipal, g.IdProdutoVariacao, "
        "g.IdAtributo, g.IdAtributoValor, v.Descricao AS DescricaoValor, "
        "p.CodBarras AS CodigoBarra, p.PrecoVenda, p.Ativo "
        "FROM TEstProdutoGrade g "
        "JOIN TEstAtributoGradeValor v ON v.IdAtributoValor = g.IdAtributoValor "
        "JOIN TEstProduto p ON p.IdProduto = g.IdProdutoVariacao "
        "WHERE g.IdProdutoPrincipal = :IdProdutoPrincipal "
        "ORDER BY g.IdProdutoVariacao, g.IdAtributo");
    query->ParamByName("IdProdutoPrincipal").SetAsInteger(idProdutoPrincipal);
    if (!OpenQuery(query)) {
        return;
    }
    for (; !query->Eof(); query->Next()) {
        int32_t idVariacao = query->FieldByName("IdProdutoVariacao").AsInteger();
        // The rows come sorted by variant, so a new id starts a new item and the rows after it add
        // their values to that item. Two rows for id 10 and one for id 11 give an item with two
        // values and an item with one. Without that sort order one variant could be split over
        // several items.
        if (Itens.empty() || Itens.back().IdProdutoVariacao != idVariacao) {
            RItemGrade item;
            item.IdProdutoGrade = query->FieldByName("IdProdutoGrade").AsInteger();
            item.IdProdutoPrincipal = query->FieldByName("IdProdutoPrincipal").AsInteger();
            item.IdProdutoVariacao = idVariacao;
            item.CodBarras = query->FieldByName("CodigoBarra").AsString();
            item.PrecoVenda = query->FieldByName("PrecoVenda").AsFloat();
            // Only an exact "N" marks the item inactive; other values load as active.
            item.Inativo = query->FieldByName("Ativo").AsString() == "N";
            Itens.push_back(std::move(item));
        }
        RItemGrade& item = Itens.back();
        int32_t idAtributo = query->FieldByName("IdAtributo").AsInteger();
        int32_t idValor = query->FieldByName("IdAtributoValor").AsInteger();
        std::string descricao = query->FieldByName("DescricaoValor").AsString();
        item.Atributos.push_back(idAtributo);
        item.Valores.push_back(idValor);
        item.Descricoes.push_back(descricao);
        // The first two attributes are also copied to the numbered fields; from the third on, a
        // value is found only in the lists.
        if (item.Atributos.size() == 1) {
            item.IdAtributo1 = idAtributo;
            item.IdAtributoValor1 = idValor;
            item.Valor1 = descricao;
        } else if (item.Atributos.size() == 2) {
            item.IdAtributo2 = idAtributo;
            item.IdAtributoValor2 = idValor;
            item.Valor2 = descricao;
        }
    }
}

void TGradeProduto::DefineDistribuicao(RItemGrade& item, int32_t idAlmox, double quantidade) {
    auto entrada = std::find_if(item.Distribuicao.begin(), item.Distribuicao.end(),
                                [idAlmox](const TEstoqueGradeDistribuir& e) { return e.IdAlmox == idAlmox; });
    if (entrada != item.Distribuicao.end()) {
        entrada->Quantidade = quantidade;
    } else {
        item.Distribuicao.push_back({idAlmox, quantidade});
    }
    // Keeps Quantidade in step with the entry for location 1. DistribuiEstoque falls back on
    // Quantidade only while Distribuicao is empty.
    if (idAlmox == 1) {
        item.Quantidade = quantidade;
    }
}

double TGradeProduto::QuantidadeDistribuida(const RItemGrade& item, int32_t idAlmox) {
    for (const TEstoqueGradeDistribuir& entrada : item.Distribuicao) {
        if (entrada.IdAlmox == idAlmox) {
            return entrada.Quantidade;
        }
    }
    return 0;
}

void TGradeProduto::Desativa(int32_t idProduto) {
    TQueryBuilder& builder = Builder();
    builder.Start(qkUpdate, "TEstProduto");
    builder.AddField("Ativo", "N");
    builder.AddWhere("IdProduto", idProduto);
    builder.Execute();
}

// Collects the descriptions of each variant and files its id under the key they form. Variants
// with equal values share one key, in id order, and TomaVariacao relies on that order.
void TGradeProduto::CarregaChaves(int32_t idProdutoPrincipal, TChaves& chaves) {
    chaves.clear();
    IQueryPtr query = NewQuery(Connection());
    query->SQL().SetText(
        "SELECT g.IdProdutoVariacao, v.Descricao AS DescricaoValor FROM TEstProdutoGrade g "
        "JOIN TEstAtributoGradeValor v ON v.IdAtributoValor = g.IdAtributoValor "
        "WHERE g.IdProdutoPrincipal = :IdProdutoPrincipal ORDER BY g.IdProdutoVariacao");
    query->ParamByName("IdProdutoPrincipal").SetAsInteger(idProdutoPrincipal);
    if (!OpenQuery(query)) {
        return;
    }
    int32_t idAtual = 0;
    TGradeStrArray descricoes;
    // Files the group gathered for idAtual and starts an empty one. It runs when the id changes
    // and once more after the loop, since no id change follows the last variant.
    auto fecha = [&] {
        std::string chave = UGradeProduto::ChaveVariacao(descricoes);
        if (idAtual > 0 && !chave.empty()) {
            chaves[chave].push_back(idAtual);
        }
        descricoes.clear();
    };
    bool primeiro = true;
    for (; !query->Eof(); query->Next()) {
        int32_t id = query->FieldByName("IdProdutoVariacao").AsInteger();
        if (!primeiro && id != idAtual) {
            fecha();
        }
        primeiro = false;
        idAtual = id;
        descricoes.push_back(query->FieldByName("DescricaoValor").AsString());
    }
    if (!primeiro) {
        fecha();
    }
}

// Claims the variant stored for a value set and removes the key, so the final sweep in GeraGrade
// no longer meets it. When several variants share the set, the lowest id wins: with 12, 15 and 20
// under one key, 12 is returned while 15 and 20 are deactivated at once.
int32_t TGradeProduto::TomaVariacao(TChaves& chaves, const std::string& chave) {
    auto entrada = chaves.find(chave);
    if (entrada == chaves.end()) {
        return 0;
    }
    // The ids are moved out first, because the erase destroys the entry that held them.
    std::vector<int32_t> ids = std::move(entrada->second);
    chaves.erase(entrada);
    if (ids.empty()) {
        return 0;
    }
    for (size_t i = 1; i < ids.size(); ++i) {
        Desativa(ids[i]);
    }
    return ids.front();
}

// Searches the database directly; GravaItem turns to it when neither the index nor the item itself
// gives an id.
int32_t TGradeProduto::LocalizaVariacao(int32_t idProdutoPrincipal, const RItemGrade& item) {
    if (item.Descricoes.empty()) {
        return 0;
    }
    // A variant matches when it has as many attribute rows as the item has
    // values and each of its rows carries one of them.
    std::string marcadores;
    // Two values give ":Valor0, :Valor1". Only the parameter names are joined into the SQL; the
    // values are bound further down.
    for (size_t i = 0; i < item.Descricoes.size(); ++i) {
        marcadores += (i == 0 ? ":Valor" : ", :Valor") + std::to_string(i);
    }
    IQueryPtr query = NewQuery(Connection());
    query->SQL().SetText(
        "SELECT g.IdProdutoVariacao FROM TEstProdutoGrade g "
        "JOIN TEstAtributoGradeValor v ON v.IdAtributoValor = g.IdAtributoValor "
        "WHERE g.IdProdutoPrincipal = :IdProdutoPrincipal "
        "GROUP BY g.IdProdutoVariacao "
        "HAVING COUNT(*) = :Quantidade "
        "AND SUM(CASE WHEN UPPER(TRIM(v.Descricao)) IN (" +
        marcadores +
        ") THEN 1 ELSE 0 END) = :Quantidade2 "
        "ORDER BY g.IdProdutoVariacao");
    query->ParamByName("IdProdutoPrincipal").SetAsInteger(idProdutoPrincipal);
    // For an item with AZUL and M both counts are 2. A variant with AZUL, M and a third row fails
    // the first test, and one with AZUL and G fails the second, as only one of its rows matches.
    query->ParamByName("Quantidade").SetAsInteger(int(item.Descricoes.size()));
    query->ParamByName("Quantidade2").SetAsInteger(int(item.Descricoes.size()));
    for (size_t i = 0; i < item.Descricoes.size(); ++i) {
        query->ParamByName("Valor" + std::to_string(i)).SetAsString(normaliza(item.Descricoes[i]));
    }
    if (!OpenQuery(query) || query->Eof()) {
        return 0;
    }
    return query->FieldByName("IdProdutoVariacao").AsInteger();
}

void TGradeProduto::GeraGrade(TProduto& produto) {
    TSQLConnection* conexao = Connection();
    // When the caller already has a transaction open, the build joins it and leaves commit and
    // rollback to the caller.
    bool transacaoPropria = conexao != nullptr && !conexao->InTransaction();
    if (transacaoPropria) {
        conexao->StartTransaction();
    }
    try {
        TChaves chaves;
        // The index has to be read before any item is written, because GravaItem replaces the
        // attribute rows it is built from.
        CarregaChaves(produto.IdProduto, chaves);
        // Done before the items, so a listed variant that an active item still claims is switched
        // on again by the update in GravaItem.
        for (int32_t id : Desativar) {
            Desativa(id);
        }
        Desativar.clear();
        std::set<std::string> feitas;
        std::vector<int32_t> mantidos;
        for (RItemGrade& item : Itens) {
            // An inactive item does not enter its value set in feitas, so a later active item with
            // the same values can still claim the stored variant and reactivate it.
            if (item.Inativo) {
                if (item.IdProdutoVariacao > 0) {
                    Desativa(item.IdProdutoVariacao);
                }
                continue;
            }
            std::string chave = UGradeProduto::ChaveVariacao(item.Descricoes);
            // An item without values has no key and builds nothing.
            if (chave.empty()) {
                continue;
            }
            if (feitas.count(chave) != 0) {
                // A second item of a value set already built. Its variant
                // goes, unless it is the very row the first item kept.
                if (item.IdProdutoVariacao > 0 && !contem(mantidos, item.IdProdutoVariacao)) {
                    Desativa(item.IdProdutoVariacao);
                }
                continue;
            }
            feitas.insert(chave);
            GravaItem(produto, item, chaves, mantidos);
        }
        // These keys were claimed by no item. The check against mantidos spares a variant that was
        // kept by its own id after its values changed: one stored as "AZUL|M|" whose item now says
        // AZUL and G keeps its row, although its old key is still here.
        for (const auto& [chave, ids] : chaves) {
            for (int32_t id : ids) {
                if (id > 0 && !contem(mantidos, id)) {
                    Desativa(id);
                }
            }
        }
        // Has to follow the item loop: a new variant gets its id there, and items without an id
        // receive no stock.
        DistribuiEstoque();
    } catch (...) {
        if (transacaoPropria) {
            conexao->Rollback();
        }
        // Passed on in both cases, so a caller that owns the transaction learns of the failure and
        // can roll back.
        throw;
    }
    if (transacaoPropria) {
        conexao->Commit();
    }
}

void TGradeProduto::GravaItem(TProduto& produto, RItemGrade& item, TChaves& chaves,
                              std::vector<int32_t>& mantidos) {
    std::string valores;
    for (size_t i = 0; i < item.Descricoes.size(); ++i) {
        valores += (i == 0 ? "" : " - ") + item.Descricoes[i];
    }
    // A product "Camisa" with the values "Azul" and "M" gives "Camisa - Azul - M".
    std::string descricao = produto.DescComum + " - " + valores;
    double preco = item.PrecoVenda != 0 ? item.PrecoVenda : produto.VarejoPreco;
    item.IdProdutoPrincipal = produto.IdProduto;

    // The id is sought in three steps, each tried only when the one before gave 0: the stored
    // value set, the id the item carries, then a database search. The value set goes first, so an
    // item carrying id 30 whose values are stored under 12 updates row 12.
    int32_t id = TomaVariacao(chaves, UGradeProduto::ChaveVariacao(item.Descricoes));
    if (id == 0 && item.IdProdutoVariacao > 0) {
        id = item.IdProdutoVariacao;
    }
    if (id == 0) {
        id = LocalizaVariacao(produto.IdProduto, item);
    }

    TQueryBuilder& builder = Builder();
    // An existing variant gets new texts, barcode and prices here and becomes active again; this
    // statement carries over no other field of the main product.
    if (id > 0) {
        builder.Start(qkUpdate, "TEstProduto");
        builder.AddField("Descricao", descricao);
        builder.AddField("DescComum", descricao);
        builder.AddField("CodBarras", item.CodBarras);
        builder.AddField("PrecoVenda", preco);
        builder.AddField("PrecoPrazo", preco);
        builder.AddField("VarejoPreco", preco);
        builder.AddField("Ativo", "S");
        builder.AddWhere("IdProduto", id);
        builder.Execute();
    } else {
        auto variacao = TProduto::Create();
        // The variant starts from the main product's data, and the lines below replace what must
        // be its own.
        produto.AssignTo(*variacao);
        TEmbalagens& embalagens = variacao->Embalagens();
        // Only the first packaging is kept; deleting from the end leaves the positions of the
        // others unchanged.
        while (embalagens.Count() > 1) {
            embalagens.Delete(embalagens.Count() - 1);
        }
        // The copied packaging is the main product's row: the variant's
        // own row is a new one.
        embalagens.GetItem(0)->IdProduto = 0;
        variacao->State = rsInserting;
        variacao->IdProduto = 0;
        variacao->DefineIdProdutoPrincipal(produto.IdProduto);
        variacao->DescComum = descricao;
        variacao->SetCodBarras(item.CodBarras);
        variacao->DefinePrecoVenda(preco);
        variacao->IdGradeModelo = 0;
        // The variant starts without opening stock; its quantity arrives through DistribuiNoAlmox,
        // booked against the main product.
        variacao->EstoqueInicial = 0;
        variacao->Save();
        id = variacao->IdProduto;
        // Writes the link to the main product straight to the row, so it holds whatever the save
        // put in that column.
        builder.Start(qkUpdate, "TEstProduto");
        builder.AddField("IdProdutoPrincipal", produto.IdProduto);
        builder.AddWhere("IdProduto", id);
        builder.Execute();
    }
    // The item now holds the price that was used, so a later build of the same list treats it as
    // the item's own price even where it came from the main product.
    item.PrecoVenda = preco;
    item.IdProdutoVariacao = id;
    mantidos.push_back(id);

    // The attribute rows are replaced as a whole, which also removes values the item no longer
    // has.
    builder.DeleteFmt("TEstProdutoGrade", "IdProdutoVariacao=%d", {id});
    bool primeira = true;
    for (size_t i = 0; i < item.Atributos.size(); ++i) {
        if (item.Atributos[i] <= 0) {
            continue;
        }
        // Guards the index: Valores may be shorter than Atributos, and a missing entry counts as
        // 0.
        int32_t idValor = i < item.Valores.size() ? item.Valores[i] : 0;
        // The key is drawn inside the lambda, so each run of it asks for a key again before
        // inserting.
        auto insere = [&] {
            int32_t idGrade = NextId("TEstProdutoGrade", "IdProdutoGrade", 0);
            builder.Start(qkInsert, "TEstProdutoGrade");
            builder.AddField("IdProdutoGrade", idGrade);
            builder.AddField("IdProdutoPrincipal", item.IdProdutoPrincipal);
            builder.AddField("IdProdutoVariacao", id);
            builder.AddField("IdAtributo", item.Atributos[i]);
            builder.AddField("IdAtributoValor", idValor);
            builder.Execute();
            return idGrade;
        };
        const int32_t idGrade = DovKeys::ComNovaChave(insere);
        // The first row actually written need not be index 0, because attributes without a
        // positive id are skipped.
        if (primeira) {
            item.IdProdutoGrade = idGrade;
            primeira = false;
        }
    }
}

void TGradeProduto::DistribuiEstoque() {
    // With no quantity on any active item no count is made, so a build that only changes texts or
    // prices leaves the stock alone.
    bool algum = std::any_of(Itens.begin(), Itens.end(),
                             [](const RItemGrade& item) { return !item.Inativo && temDistribuicao(item); });
    if (!algum) {
        return;
    }
    std::vector<int32_t> almoxarifados;
    for (RItemGrade& item : Itens) {
        if (item.Inativo) {
            continue;
        }
        // A plain Quantidade is turned into an entry for location 1, because both the list of
        // locations and the targets are read from Distribuicao.
        if (item.IdProdutoVariacao > 0 && item.Distribuicao.empty() &&
            std::fabs(item.Quantidade) > QuantidadeMinima) {
            item.Distribuicao.push_back({1, item.Quantidade});
        }
        for (const TEstoqueGradeDistribuir& entrada : item.Distribuicao) {
            if (entrada.IdAlmox > 0 && !contem(almoxarifados, entrada.IdAlmox)) {
                almoxarifados.push_back(entrada.IdAlmox);
            }
        }
    }
    // One count per location, however many items name it.
    for (int32_t idAlmox : almoxarifados) {
        DistribuiNoAlmox(idAlmox);
    }
}

// Books the gap between target and current stock for each variant at one location and takes the
// sum from the main product, so the total there stays level. With targets 5 and 3 and stocks 2 and
// 3, the first variant gets +3, the second no line, and the main product -3.
void TGradeProduto::DistribuiNoAlmox(int32_t idAlmox) {
    auto inventario = TInventario::Create(idAlmox, tmInventario);
    inventario->Obs = "DISTRIBUICAO_GRADE";
    double soma = 0;
    int32_t idPrincipal = 0;
    for (const RItemGrade& item : Itens) {
        if (item.Inativo || item.IdProdutoVariacao <= 0) {
            continue;
        }
        // A variant with no entry for this location has the target 0, so once any active item
        // names the location, stock the variant holds there goes back to the main product.
        double alvo = QuantidadeDistribuida(item, idAlmox);
        Variant estoque =
            SelectValueParams("SELECT COALESCE(EstDisponivel, 0) AS EstDisponivel FROM TEstProdutoEstoque "
                              "WHERE Empresa = ? AND IdProdutoPrincipal = ? AND IdProduto = ? AND IdAlmox = ?",
                              {CodigoEmpresaAtual(), item.IdProdutoPrincipal, item.IdProdutoVariacao, idAlmox});
        // A variant with no stock row at this location counts as having 0.
        double atual = estoque.IsNull() || estoque.IsEmpty() ? 0 : estoque.AsDouble();
        double diferenca = alvo - atual;
        if (std::fabs(diferenca) < QuantidadeMinima) {
            continue;
        }
        auto variacao = TItemInventario::Create();
        variacao->Load(item.IdProdutoVariacao);
        variacao->IdProdutoPrincipal = item.IdProdutoPrincipal;
        variacao->Quantidade = diferenca;
        inventario->Itens().Adiciona(std::move(variacao));
        soma += diferenca;
        idPrincipal = item.IdProdutoPrincipal;
    }
    // Differences that cancel out need no line for the main product: +2 and -2 only shift stock
    // between variants.
    if (idPrincipal > 0 && std::fabs(soma) >= QuantidadeMinima) {
        auto principal = TItemInventario::Create();
        principal->Load(idPrincipal);
        principal->IdProduto = idPrincipal;
        principal->IdProdutoPrincipal = idPrincipal;
        principal->Quantidade = -soma;
        inventario->Itens().Adiciona(std::move(principal));
    }
    // A location already at its targets produces no lines, and no count is saved for it.
    if (inventario->Itens().Count() > 0) {
        inventario->Save();
    }
}
