#include "domain/masterdata/UCodigoEAN.h"

#include "foundation/DovStrUtils.h"
#include "platform/Utf8.h"

namespace {

// The number of characters of each kind of code.
size_t tamanhoDoTipo(uint8_t tipo) {
    switch (tipo) {
    case TCodigoEAN::EAN8:
        return 8;
    case TCodigoEAN::UPCA:
        return 12;
    case TCodigoEAN::GTIN14:
        return 14;
    default:
        return 13;
    }
}

// GS1 modulo 10 over the data digits: from the right end, odd positions
// weigh 3 and even ones 1.
char digitoGS1(std::string_view dados) {
    int soma = 0;
    bool peso3 = true;
    for (size_t i = dados.size(); i-- > 0;) {
        int d = dados[i] - '0';
        soma += peso3 ? d * 3 : d;
        peso3 = !peso3;
    }
    return char('0' + (10 - soma % 10) % 10);
}

// The first count digits of the code, padded with "0" on the left when it
// holds fewer.
std::string primeirosDigitos(const std::string& codigo, size_t count) {
    std::string digitos = OnlyNumbers(codigo);
    if (digitos.size() < count) {
        digitos.insert(0, count - digitos.size(), '0');
    }
    return digitos.substr(0, count);
}

}  // namespace

void TCodigoEAN::SetCodigo(std::string_view codigo) {
    // Counted in one byte: only lengths below 256 mean what they say.
    auto tamanho = uint8_t(Utf8::Length(codigo));
    Tipo = tamanho <= 8 ? EAN8 : EAN13;
    if (tamanho == 12) {
        Tipo = UPCA;
    } else if (tamanho == 14) {
        Tipo = GTIN14;
    }
    int largura = int(tamanhoDoTipo(Tipo));
    Codigo = StrZero(Variant(OnlyNumbers(Utf8::Left(codigo, size_t(largura)))), largura);
}

std::string TCodigoEAN::DigitoVerificador() const {
    switch (Tipo) {
    case EAN8:
        return std::string(1, digitoGS1(primeirosDigitos(Codigo, 7)));
    case EAN13:
        return std::string(1, digitoGS1(primeirosDigitos(Codigo, 12)));
    case GTIN14:
        return std::string(1, digitoGS1(primeirosDigitos(Codigo, 13)));
    default:
        return {};
    }
}

void TCodigoEAN::CorrigeDigito() {
    switch (Tipo) {
    case EAN8:
        Codigo = Utf8::Left(Codigo, 7) + DigitoVerificador();
        break;
    case EAN13:
        Codigo = Utf8::Left(Codigo, 12) + DigitoVerificador();
        break;
    case GTIN14:
        Codigo = Utf8::Left(Codigo, 13) + DigitoVerificador();
        break;
    case UPCA:
        Codigo = Utf8::Left(Codigo, 12);
        break;
    default:
        break;
    }
}

std::string GerarCodigoBarrasInterno(std::string_view idProduto) {
    TCodigoEAN codigo("110010" + StrZero(Variant(std::string(idProduto)), 6) + "0");
    codigo.CorrigeDigito();
    return codigo.Codigo;
}
