/*
 * Inserts brands, finds a brand's id by its description and runs the brands' clean-up. Save writes
 * through the record's builder, while LimpaMarcas hands the fixed command list to ULimpeza on the
 * connection it is given.
 */
#include "converter/engine/UMarcaVorn.h"

#include "converter/engine/ULimpeza.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovQueryBuilder.h"
#include "platform/SysUtils.h"

namespace UMarcaVorn {

bool TMarca::Save() {
    // Only a key drawn here is drawn again on a collision.
    const bool novo = IdMarca == 0;
    // The id is drawn inside the lambda, so a repeated attempt takes a fresh one. A brand that
    // came with its id keeps it.
    DovKeys::ComNovaChave(novo, [&] {
        if (novo) {
            IdMarca = NextId("TEstMarca", "IdMarca", 0);
        }
        TQueryBuilder& b = Builder();
        b.Start(qkInsert, "TEstMarca");
        b.AddField("IdMarca", IdMarca);
        b.AddField("Descricao", Descricao);
        b.AddField("Usuario", Usuario);
        b.Execute();
    });
    return true;
}

int IdMarcaPorDescricao(const std::string& descricao) {
    return SelectIdByText("TEstMarca", "IdMarca", "Descricao", SysUtils::AnsiUpperCase(SysUtils::Trim(descricao)), 0);
}

const std::vector<std::string>& ComandosLimpaMarcas() {
    // The order matters: rows that hang on products go before testproduto, and the brands go last,
    // once no product names them.
    static const std::vector<std::string> comandos = {
        "alter trigger testprodutomovimento_all_af inactive",
        "delete from testprodutomovimentolote",
        "delete from tvdaprodutocomissionado",
        "delete from tnfnproduto",
        "delete from testprodutomovimento",
        "delete from testprodutofornecedor",
        "delete from testprodutosaldomensal",
        "delete from testprodutolotesaldomensal",
        "delete from testprodutolote",
        "delete from testproduto",
        "alter trigger TESTPRODUTOMOVIMENTO_ALL_AF active",
        "DELETE FROM TEstMarca",
    };
    return comandos;
}

void LimpaMarcas(TSQLConnection& conexao) { ULimpeza::Executa(conexao, ComandosLimpaMarcas()); }

}  // namespace UMarcaVorn
