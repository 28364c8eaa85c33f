/*
 * Inserts product groups and sub-groups into the target and supplies the deletes that empty their
 * tables. A record whose id is 0 draws its key inside ComNovaChave, while one that arrives with an
 * id is inserted under it. The look-ups query the tables themselves, so they find only groups and
 * sub-groups already saved.
 */
#include "converter/engine/UGrupoProdutoVorn.h"

#include "converter/engine/ULimpeza.h"
#include "converter/engine/UProdutoVorn.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovQueryBuilder.h"
#include "platform/SysUtils.h"

namespace UGrupoProdutoVorn {

int IndiceTipoGrupo(std::string_view tipo) {
    for (size_t i = 0; i < TiposGrupo.size(); ++i) {
        if (SysUtils::SameText(TiposGrupo[i], tipo)) {
            return int(i);
        }
    }
    return -1;
}

int TipoProdutoDoTipo(int idTipo) {
    constexpr int servico = 1;
    constexpr int produto = 0;
    // The range is tested before indexing; an index outside it yields an empty code and so the
    // ordinary product. Indexes 3 (SER) and 10 (STC) give 1.
    const std::string_view tipo =
        idTipo >= 0 && size_t(idTipo) < TiposGrupo.size() ? TiposGrupo[size_t(idTipo)] : std::string_view();
    return tipo == "SER" || tipo == "STC" ? servico : produto;
}

void TGrupo::Initialize() {
    Usuario = "IMPLANTACAO";
    // 1 is the index of "REV" in TiposGrupo; the two fields are stored separately and must be
    // changed together.
    IdTipo = 1;
    Tipo = "REV";
}

bool TGrupo::Save() {
    // Only a key drawn here is drawn again on a collision.
    const bool novo = IdGrupo == 0;
    DovKeys::ComNovaChave(novo, [&] {
        // novo is fixed outside the lambda: after the first draw IdGrupo is no longer 0, and a
        // repeat that tested it again would reuse the key that collided.
        if (novo) {
            IdGrupo = NextId("TEstGrupo", "IdGrupo", 0);
        }
        TQueryBuilder& b = Builder();
        b.Start(qkInsert, "TEstGrupo");
        b.AddField("IdGrupo", IdGrupo);
        b.AddField("IdTipo", IdTipo);
        b.AddField("Tipo", Tipo);
        // Derived from IdTipo and not from the Tipo text, so a reader that sets only Tipo still
        // gets the product type of the old index.
        b.AddField("tipo_produto", TipoProdutoDoTipo(IdTipo));
        b.AddField("Descricao", Descricao);
        b.AddField("Usuario", Usuario);
        b.Execute();
    });
    return true;
}

void TSubGrupo::Initialize() {
    Usuario = "IMPLANTACAO";
    Ativo = true;
}

bool TSubGrupo::Save() {
    const bool novo = IdSubGrupo == 0;
    DovKeys::ComNovaChave(novo, [&] {
        if (novo) {
            IdSubGrupo = NextId("TEstSubGrupo", "IdSubGrupo", 0);
        }
        TQueryBuilder& b = Builder();
        b.Start(qkInsert, "TEstSubGrupo");
        b.AddField("IdSubGrupo", IdSubGrupo);
        b.AddField("IdGrupo", IdGrupo);
        b.AddField("Descricao", Descricao);
        b.AddField("Usuario", Usuario);
        b.AddField("Ativo", Ativo);
        b.Execute();
    });
    return true;
}

int TSubGrupo::IdGrupoPorDescricao(const std::string& descricao) {
    return SelectIdByText("TEstGrupo", "IdGrupo", "Descricao", descricao, 0);
}

int IdSubGrupoPorDescricao(const std::string& descricao) {
    return SelectIdByText("TEstSubGrupo", "IdSubGrupo", "Descricao", descricao, 0);
}

// The order is from dependent to parent: products, then sub-groups, which carry an IdGrupo, then
// the groups.
std::vector<std::string> ComandosLimpaGrupos() {
    std::vector<std::string> comandos = UProdutoVorn::ComandosLimpaProdutos();
    comandos.push_back("DELETE FROM TEstSubGrupo");
    comandos.push_back("DELETE FROM TEstGrupo");
    return comandos;
}

void LimpaGrupos(TSQLConnection& conexao) { ULimpeza::Executa(conexao, ComandosLimpaGrupos()); }

std::vector<std::string> ComandosLimpaSubGrupos() {
    std::vector<std::string> comandos = UProdutoVorn::ComandosLimpaProdutos();
    comandos.push_back("DELETE FROM TEstSubGrupo");
    return comandos;
}

void LimpaSubGrupos(TSQLConnection& conexao) { ULimpeza::Executa(conexao, ComandosLimpaSubGrupos()); }

}  // namespace UGrupoProdutoVorn
