#pragma once
// What the ZazCentauro sales-order and service-order readers do alike with
// an item: its description, its money and its movement's figures.

#include <cstdint>
#include <string>
#include <string_view>

class Variant;

namespace UMovimentoProdutoVorn {
class TMovimentoProduto;
}

namespace UItensZazCentauro {

// The edited description when it is not blank after trimming, else the
// product's.
std::string Descricao(std::string_view editada, std::string_view produto);
// Money: rounded to four decimals, held as a decimal.
double Dinheiro(const Variant& valor);
// The movement of the order's item: the order, the description, the
// quantity, the unit price as sale price and value, the discount.
void Preenche(UMovimentoProdutoVorn::TMovimentoProduto& movimento, int32_t idPedido, const std::string& descricao,
              double qtde, double preco, double desconto);

}  // namespace UItensZazCentauro
