"""The server's RSA key pair. The client encrypts its login block with the public half, without padding."""
import secrets
from dataclasses import dataclass

PUBLIC_FILE = "public-key.txt"
PRIVATE_FILE = "private-key.txt"
PUBLIC_EXPONENT = 65537
BLOCK_SIZE = 128


@dataclass(frozen=True)
class PrivateKey:
    modulus: int
    exponent: int

    @classmethod
    def load(cls, folder):
        return cls(*map(int, (folder / PRIVATE_FILE).read_text().split()))

    def decrypt(self, block):
        return pow(int.from_bytes(block, "big"), self.exponent, self.modulus).to_bytes(BLOCK_SIZE, "big")


def passes_miller_rabin(number):
    twos = ((number - 1) & (1 - number)).bit_length() - 1
    power = pow(2 + secrets.randbelow(number - 3), (number - 1) >> twos, number)
    return power == 1 or any(pow(power, 1 << step, number) == number - 1 for step in range(twos))


def random_prime(bits):
    while True:
        # With the two top bits set, the product of two such primes has twice the bits.
        number = secrets.randbits(bits) | 3 << (bits - 2) | 1
        if number % PUBLIC_EXPONENT != 1 and all(passes_miller_rabin(number) for _ in range(24)):
            return number


def generate(folder):
    p, q = random_prime(BLOCK_SIZE * 4), random_prime(BLOCK_SIZE * 4)
    private = folder / PRIVATE_FILE
    private.touch(mode=0o600)
    private.write_text(f"{p * q}\n{pow(PUBLIC_EXPONENT, -1, (p - 1) * (q - 1))}\n")
    (folder / PUBLIC_FILE).write_text(f"{p * q}\n{PUBLIC_EXPONENT}\n")
