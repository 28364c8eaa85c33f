/*
 * Gives order items their description and money values, and copies an item's figures into its
 * stock movement.
 */
#include "converter/sources/files/UItensZazCentauro.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/engine/UMovimentoProdutoVorn.h"
#include "platform/SysUtils.h"
#include "platform/Variant.h"

namespace UItensZazCentauro {

std::string Descricao(std::string_view editada, std::string_view produto) {
    const std::string aparada = SysUtils::Trim(editada);
    // Trimming only decides the choice: " Kit " is returned with its blanks.
    return aparada.empty() ? std::string(produto) : std::string(editada);
}

double Dinheiro(const Variant& valor) { return UMapaLeitura::Decimal(valor).ToDouble(); }

void Preenche(UMovimentoProdutoVorn::TMovimentoProduto& movimento, int32_t idPedido, const std::string& descricao,
              double qtde, double preco, double desconto) {
    movimento.IdPedido = idPedido;
    movimento.Descricao = descricao;
    movimento.Qtde = qtde;
    movimento.PrVenda = preco;
    // The unit price, not multiplied: 3 pieces at 10 give Valor 10.
    movimento.Valor = preco;
    movimento.Desconto = desconto;
}

}  // namespace UItensZazCentauro
